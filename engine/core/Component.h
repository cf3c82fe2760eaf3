#pragma once
#include <functional>
#include <string>

#include "engine/core/ComponentType.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"

namespace rl {

class Collider;
struct Collision;
class World;
struct Time;

// Base of every behaviour attached to a scene object. The engine calls the hooks in the order the
// frame schedule defines; a component only overrides what it needs.
class Component : public Identifiable {
public:
    Component() = default;
    ~Component() override = default;

    virtual const ComponentType& Type() const = 0;

    SceneObject& Object() const { return *object_; }
    Transform& GetTransform() const { return object_->transform; }
    World& GetWorld() const { return object_->GetWorld(); }
    const std::string& Name() const { return object_->Name(); }
    const Time& GetTime() const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const { return enabled_ && object_ && object_->ActiveInHierarchy() && !destroyed_; }

    template <class T>
    T* GetComponent() const { return object_->GetComponent<T>(); }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const { return object_->GetComponentInChildren<T>(includeInactive); }
    template <class T>
    T* GetComponentInParent() const { return object_->GetComponentInParent<T>(); }

    // Timed routines of this component.
    void StopRoutine(uint64_t routineId);
    void StopAllRoutines();
    // Calls fn at game time now + delay, then every interval (scaled time). Returns an id for Cancel.
    uint64_t ScheduleRepeating(std::function<void()> fn, float delay, float interval);
    // Calls fn once at game time now + delay.
    uint64_t Invoke(std::function<void()> fn, float delay);
    void CancelSchedule(uint64_t id);
    void CancelAllSchedules();

    // Hooks.
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnFirstFrame() {}
    virtual void OnUpdate() {}
    virtual void OnLateUpdate() {}
    virtual void OnPhysicsStep() {}
    virtual void OnDisable() {}
    virtual void OnDestroyed() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}

    // Engine bookkeeping.
    bool WasCreated() const { return created_; }
    bool HasStarted() const { return started_; }
    bool IsDestroyed() const { return destroyed_; }
    uint64_t CreationOrder() const { return creationOrder_; }

private:
    friend class World;
    friend class SceneObject;

    SceneObject* object_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool enableCalled_ = false;  // OnEnable ran and no OnDisable since
    bool started_ = false;
    bool destroyed_ = false;     // removal ran or is about to
    bool destroyMarked_ = false;
    uint64_t creationOrder_ = 0;
};

}  // namespace rl
