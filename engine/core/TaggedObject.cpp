/*
 * Caches one tag lookup; an object remembered from another world is rejected, and a failed search
 * is repeated next call.
 */
#include "engine/core/TaggedObject.h"

#include "engine/core/World.h"

namespace rl {

SceneObject* TaggedObject::Get(const World& world) {
    if (SceneObject* o = found_.Get(); o && &o->GetWorld() == &world && o->ActiveInHierarchy() && o->CompareTag(tag_))
        return o;
    SceneObject* o = world.FindWithTag(tag_);
    found_.Reset(o);
    return o;
}

}  // namespace rl
