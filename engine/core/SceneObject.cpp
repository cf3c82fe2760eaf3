/*
 * Gives a scene object its layer, active state and components, and passes hierarchy and component
 * changes on to its world. Both a flag change and a new parent lead to the same refresh, fed with
 * the parent's active state.
 */
#include "engine/core/SceneObject.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace rl {

SceneObject::SceneObject(World& world, std::string name) : transform(*this), world_(world), name_(std::move(name)) {}

SceneObject::~SceneObject() {
    // Children are owned by the world; unlink so no transform points at freed memory.
    transform.ForgetHierarchy();
}

void SceneObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Error(Str("Layer ", layer, " is not a layer index (0..31); object \"", name_, "\" keeps layer ", layer_));
        return;
    }
    layer_ = layer;
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    Transform* p = transform.Parent();
    // A root has no parent that could switch it off, so its parent state counts as active.
    world_.RefreshHierarchy(*this, p ? p->Object().ActiveInHierarchy() : true);
}

void SceneObject::OnParentChanged(bool) {
    Transform* p = transform.Parent();
    world_.RefreshHierarchy(*this, p ? p->Object().ActiveInHierarchy() : true);
}

Component* SceneObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->object_ = this;
    components_.push_back(std::move(c));
    // A remembered "none found" may now be wrong, so answers are dropped before the world hears of
    // the component.
    ForgetLookups();
    world_.RegisterComponent(raw);
    return raw;
}

bool SceneObject::IsGone(const Component* c) { return c->destroyed_; }

}  // namespace rl
