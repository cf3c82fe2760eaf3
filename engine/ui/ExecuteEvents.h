#pragma once
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

namespace rl {

// Delivery of UI events to the handler interfaces of EventHandlers.h.
namespace ExecuteEvents {

// Whether obj has an active, enabled component implementing H.
template <class H>
bool Handles(const SceneObject* obj) {
    if (!obj || !obj->ActiveInHierarchy()) return false;
    for (auto& c : obj->Components())
        if (c->IsActiveAndEnabled() && dynamic_cast<H*>(c.get())) return true;
    return false;
}

// Calls fn on every active, enabled H of obj; true when there was one.
template <class H>
bool Execute(SceneObject* obj, const std::function<void(H&)>& fn) {
    if (!Handles<H>(obj)) return false;
    std::vector<Ref<Component>> targets;
    for (auto& c : obj->Components())
        if (c->IsActiveAndEnabled() && dynamic_cast<H*>(c.get())) targets.emplace_back(c.get());
    // Handlers may destroy or hide things: re-check each one before the call.
    for (auto& t : targets)
        if (Component* c = t.Get(); c && c->IsActiveAndEnabled()) fn(*dynamic_cast<H*>(c));
    return true;
}

// The object, from obj up through its parents, that handles H; none when nobody does.
template <class H>
SceneObject* GetEventHandler(SceneObject* obj) {
    for (SceneObject* o = obj; o; o = o->transform.Parent() ? &o->transform.Parent()->Object() : nullptr)
        if (Handles<H>(o)) return o;
    return nullptr;
}

// Executes on the first handler up the hierarchy; returns the object that took it.
template <class H>
SceneObject* ExecuteHierarchy(SceneObject* obj, const std::function<void(H&)>& fn) {
    SceneObject* target = GetEventHandler<H>(obj);
    if (target) Execute<H>(target, fn);
    return target;
}

}  // namespace ExecuteEvents

}  // namespace rl
