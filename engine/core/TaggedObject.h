#pragma once
#include <string>

#include "engine/core/Handle.h"

namespace rl {

class SceneObject;
class World;

// The object World::FindWithTag finds, for code that asks every frame: the one found is kept while
// it lives, is active and keeps the tag, and the world is searched again only after that.
class TaggedObject {
public:
    explicit TaggedObject(std::string tag) : tag_(std::move(tag)) {}
    SceneObject* Get(const World& world);

private:
    std::string tag_;
    Ref<SceneObject> found_;
};

}  // namespace rl
