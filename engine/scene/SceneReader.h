#pragma once
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Field.h"
#include "engine/scene/SceneFile.h"

namespace rl {

class Component;
struct ComponentType;
class Transform;

// Builds the objects of one scene or template document into a world with lifecycle calls held,
// then reads component fields once every id of the file is known (so references may point forward).
// On any error everything it built is destroyed again; on success the caller adopts the roots.
class SceneReader : public FieldReader {
public:
    static std::optional<Json> Parse(const std::string& text, std::string& error);
    static SceneFile::LoadResult Build(World& world, const Json& doc, const std::string& sourceName, bool isTemplate);

    Identifiable* Resolve(const Json& refValue) override;

private:
    struct PendingFields {
        Component* component;
        const ComponentType* type;
        const Json* fields;
        std::vector<std::string> path;
    };

    SceneReader(World& world) : world_(world) {}
    void ReadSettings(const Json& settings);
    SceneObject* ReadObject(const Json& j, Transform* parent);
    void ReadProperty(SceneObject& obj, const std::string& key, const Json& value);
    void ReadComponents(SceneObject& obj, const Json& list);
    void ReadComponent(SceneObject& obj, const Json& j);
    void RegisterId(const Json& id, Identifiable* target);
    void ReadAllFields();

    World& world_;
    std::unordered_map<long long, Identifiable*> ids_;
    std::vector<PendingFields> pending_;
    float fixedDelta_ = 0;           // applied only when the whole file loads
    std::vector<std::string> path_;  // mirror of the reader's path, saved with pending fields
};

}  // namespace rl
