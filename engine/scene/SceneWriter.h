#pragma once
#include <unordered_map>
#include <vector>

#include "engine/core/Field.h"

namespace rl {

class SceneObject;

// Writes live hierarchies as scene-file objects. Every object and component of the given roots gets
// a file-local id first, so references inside them can be written in any order.
class SceneWriter : public FieldWriter {
public:
    explicit SceneWriter(const std::vector<const SceneObject*>& roots);
    Json Object(const SceneObject& obj);
    Json IdOf(const Identifiable* target) override;

private:
    void AssignIds(const SceneObject& obj);

    std::unordered_map<const Identifiable*, long long> ids_;
    long long next_ = 1;
};

}  // namespace rl
