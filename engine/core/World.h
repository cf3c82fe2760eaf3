#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace rl {

// An engine service that takes part in the frame (physics, audio, the scene manager...).
class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    virtual void BeforePhysicsSteps(World&) {}
    // One fixed step of simulation, after the components' physics-step calls.
    virtual void PhysicsStep(World&, float) {}
    virtual void AfterPhysicsSteps(World&) {}
    // After the per-frame calls, schedules and routines, before the late calls (animation).
    virtual void AfterUpdates(World&) {}
    // After the destroy pass, before drawing.
    virtual void EndOfFrame(World&) {}
    // Lower runs first.
    virtual int Order() const { return 0; }
};

struct RoutineRecord {
    enum class Wait { None, Scaled, Unscaled, Frame, Condition };
    RoutineHandle handle;
    World* world = nullptr;
    Ref<Component> owner;
    uint64_t id = 0;
    Wait wait = Wait::None;
    double wakeTime = 0;
    uint64_t waitFrame = 0;
    std::function<bool()> condition;
    bool done = false;
    bool cancelled = false;
};

// Where a frame's time went, summed over frames (benchmarks switch it on; see World::passTimes).
struct FramePassTimes {
    double physicsSeconds = 0;  // the fixed steps: components' physics-step calls and the services' steps
    double logicSeconds = 0;    // first-frame, per-frame and late calls, schedules and routines
    double frameSeconds = 0;    // whole frames (all three on the steady clock)
};

// All live scene objects with their clocks and the frame schedule. One world runs the game; tests
// make their own; templates are kept in a dormant world whose objects never get calls.
class World {
public:
    explicit World(bool dormant = false);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Time time;

    // The world the game runs in (the first non-dormant one made, until another is made current).
    static World* Current();
    void MakeCurrent();
    bool Dormant() const { return dormant_; }

    // ---- objects --------------------------------------------------------------------------
    SceneObject* CreateObject(const std::string& name, Transform* parent = nullptr);
    // Deep copy of original (which may live in another world) with "(Clone)" added to the root's
    // name; references inside the copied hierarchy point at the copies.
    SceneObject* Instantiate(const SceneObject& original, Transform* parent = nullptr);
    SceneObject* Instantiate(const SceneObject& original, const Vector3& position, const Quaternion& rotation,
                             Transform* parent = nullptr);
    // Copies without renaming and without lifecycle calls (used by loaders); call Adopt afterwards.
    SceneObject* CopyHierarchy(const SceneObject& original, Transform* parent);
    // Runs the creation and enable calls of a hierarchy built while construction was held.
    void Adopt(SceneObject& root);
    // While held, new objects and components get no calls until Adopt (nested holds count).
    void HoldLifecycle() { ++holdLifecycle_; }
    void ReleaseLifecycle() { --holdLifecycle_; }

    void Destroy(SceneObject* obj, float delay = 0);
    void Destroy(Component* c, float delay = 0);
    void DestroyImmediate(SceneObject* obj);
    void DestroyImmediate(Component* c);
    // Root objects only; asked of a child it warns and does nothing.
    void KeepAcrossLoads(SceneObject* obj);
    // Destroys every object not kept across loads, at once (scene switches).
    void DestroyAllButKept();

    // ---- finding (objects active in the hierarchy only, oldest first) ---------------------
    template <class T>
    T* FindObjectOfType() const {
        for (const auto& [c, t] : MembersOf<T>())
            if (!c->destroyed_ && c->object_->ActiveInHierarchy()) return static_cast<T*>(t);
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType() const {
        std::vector<T*> out;
        for (const auto& [c, t] : MembersOf<T>())
            if (!c->destroyed_ && c->object_->ActiveInHierarchy()) out.push_back(static_cast<T*>(t));
        return out;
    }
    // Whether any component that is a T exists (active or not, not yet destroyed): a cheap test
    // before a search for a rare interface.
    template <class T>
    bool AnyOfType() const {
        for (const auto& [c, t] : MembersOf<T>())
            if (!c->destroyed_) return true;
        return false;
    }
    // Every T, active or not (not yet destroyed), oldest first: for preparing what shows later.
    template <class T>
    std::vector<T*> AllOfType() const {
        std::vector<T*> out;
        for (const auto& [c, t] : MembersOf<T>())
            if (!c->destroyed_) out.push_back(static_cast<T*>(t));
        return out;
    }
    SceneObject* FindWithTag(const std::string& tag) const;
    std::vector<SceneObject*> FindAllWithTag(const std::string& tag) const;
    SceneObject* FindByName(const std::string& name) const;
    // Every object (active or not, not yet destroyed), oldest first.
    std::vector<SceneObject*> AllObjects() const;
    std::vector<SceneObject*> Roots() const;
    size_t ObjectCount() const;

    // ---- frame ----------------------------------------------------------------------------
    // Runs one frame of rawDelta real seconds (the very first frame sees a delta of 0).
    void Frame(double rawDelta);
    // Opt-in pass timing: while set, every frame adds its times here; unset costs one test per pass.
    FramePassTimes* passTimes = nullptr;
    // Runs frames of a fixed length until game time has advanced by seconds (or the frame limit).
    void RunFor(double seconds, double frameDelta = 1.0 / 60.0, uint64_t maxFrames = UINT64_MAX);

    // ---- services -------------------------------------------------------------------------
    template <class S>
    S* Service() const {
        auto it = services_.find(std::type_index(typeid(S)));
        return it == services_.end() ? nullptr : static_cast<S*>(it->second.get());
    }
    template <class S>
    S* AddService(std::unique_ptr<S> s) {
        S* raw = s.get();
        if constexpr (std::is_base_of_v<WorldSystem, S>) AddSystem(raw);
        services_[std::type_index(typeid(S))] = std::shared_ptr<void>(s.release(), [](void* p) { delete static_cast<S*>(p); });
        return raw;
    }
    template <class S>
    void RemoveService() {
        S* s = Service<S>();
        if (!s) return;
        if constexpr (std::is_base_of_v<WorldSystem, S>) RemoveSystem(s);
        services_.erase(std::type_index(typeid(S)));
    }
    void AddSystem(WorldSystem* s);
    void RemoveSystem(WorldSystem* s);

    // ---- routines and schedules (used by Component and Routine) -----------------------------
    RoutineRecord* NewRoutine(Component& owner);
    void StopRoutine(uint64_t id);
    void StopRoutinesOf(const Component* owner);
    size_t LiveRoutineCount() const;
    uint64_t AddSchedule(Component& owner, std::function<void()> fn, float delay, float interval, bool repeat);
    void CancelSchedule(uint64_t id);
    void CancelSchedulesOf(const Component* owner);

private:
    friend class SceneObject;
    friend class Component;

    struct Schedule {
        Ref<Component> owner;
        std::function<void()> fn;
        double first;        // game time of the first call (moved on while the object is inactive)
        double interval;
        uint64_t calls = 0;  // calls made so far (repeating ones)
        bool repeat;
        uint64_t id;
        bool cancelled = false;
        double Next() const { return first + double(calls) * interval; }
    };
    struct TimedDestroy {
        Ref<SceneObject> object;
        Ref<Component> component;
        double at;
    };

    void Register(SceneObject* obj);
    void RegisterComponent(Component* c);
    void Activate(SceneObject& obj);       // creation + enable pass over an active subtree
    void Deactivate(SceneObject& obj);     // disable pass over a subtree that went inactive
    void RefreshHierarchy(SceneObject& obj, bool parentActive);
    void CreateAndEnable(Component& c);
    void CallEnable(Component& c);
    void CallDisable(Component& c);
    void MarkDestroy(SceneObject& obj);
    void RemoveNow(SceneObject& obj);
    void RemoveComponentNow(Component& c);
    void FirstFramePass();
    void PhysicsSteps();
    void LogicPasses();
    void EndPasses();
    void TimedFrame(double advance);
    void RunSchedules();
    void RunRoutines();
    void DestroyPass();
    void SweepRoutines();
    void FreeRemoved();
    void AdvanceGameTime(double advance);
    using CallOrder = std::map<int, std::vector<Component*>>;  // by execution priority, then creation
    template <class Fn>
    void ForEachCallable(CallOrder& order, Fn&& fn);

    bool dormant_;
    bool firstFrame_ = true;
    int holdLifecycle_ = 0;
    uint64_t nextOrder_ = 1;
    uint64_t nextRoutineId_ = 1;
    uint64_t nextScheduleId_ = 1;

    std::vector<std::unique_ptr<SceneObject>> objects_;   // creation order
    std::vector<Component*> allComponents_;               // creation order; removed ones dropped per frame
    // Per pass, the components whose class has that hook.
    CallOrder updateOrder_, lateUpdateOrder_, physicsStepOrder_;
    std::vector<Component*> pendingFirstFrame_;
    size_t pendingInOrder_ = 0;  // leading entries of pendingFirstFrame_ already in start order
    // Additions, creations, enables and activations so far, and their count at the end of the last
    // first-frame pass.
    uint64_t startChanges_ = 0;
    uint64_t startChangesSeen_ = ~0ull;
    std::vector<std::unique_ptr<Component>> detachedComponents_;  // removed mid-frame, freed at frame end
    std::vector<std::unique_ptr<RoutineRecord>> routines_;
    std::vector<Schedule> schedules_;
    std::vector<TimedDestroy> timedDestroys_;
    std::vector<SceneObject*> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;
    std::vector<WorldSystem*> systems_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
    bool anyRemoved_ = false;  // objects or components wait for FreeRemoved
    // Per type searched for, the components that are one (with the pointer as that type), in
    // creation order: made on the first search, kept up as components come and go, so a search
    // costs what it finds rather than a cast of every component in the world.
    using TypeMembers = std::vector<std::pair<Component*, void*>>;
    struct TypeRegistry {
        void* (*cast)(Component*);
        TypeMembers members;
    };
    mutable std::vector<std::unique_ptr<TypeRegistry>> registries_;  // by TypeSlot
    static size_t NextTypeSlot();
    template <class T>
    static size_t TypeSlot() {
        static const size_t slot = NextTypeSlot();
        return slot;
    }
    template <class T>
    const TypeMembers& MembersOf() const {
        const size_t slot = TypeSlot<T>();
        if (slot < registries_.size() && registries_[slot]) return registries_[slot]->members;
        return BuildRegistry(slot, [](Component* c) -> void* { return dynamic_cast<T*>(c); });
    }
    const TypeMembers& BuildRegistry(size_t slot, void* (*cast)(Component*)) const;
    // Fixed clock = fixedBase_ + fixedSteps_ * step, rebased when the step or the clock is changed.
    float fixedDeltaInUse_ = 0;
    double fixedBase_ = 0;
    uint64_t fixedSteps_ = 0;
    double fixedTimeSeen_ = 0;
    double frameAdvance_ = 0;  // this frame's scaled time, unrounded
    double gameTimeCarry_ = 0;
    double gameTimeSeen_ = 0;
};

}  // namespace rl
