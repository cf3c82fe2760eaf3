/*
 * Runs the scene: it owns every object and component, decides when their lifecycle hooks fire, and
 * drives the clocks and passes of each frame. A frame starts waiting components, moves game time,
 * runs the fixed steps that fit, then updates, schedules, routines and late updates, and ends with
 * removal. Removal has two stages: hooks run and flags are set at once, while the memory waits for
 * FreeRemoved, so raw pointers held by the call lists stay readable until then. Hooks may add or
 * remove things at almost any point, which is why loops here go by index and test flags again
 * before each call.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <typeinfo>

#include "engine/core/Log.h"

namespace rl {

namespace {
// Not owning. The destructor of the world it points at clears it, and no other world takes its
// place until one is constructed or made current.
World* gCurrent = nullptr;
// Slack, in seconds, for comparing clocks, so that a due time missed by a rounding error still
// counts in this frame and not one frame later.
constexpr double kTimeEpsilon = 1e-9;
}  // namespace

World::World(bool dormant) : dormant_(dormant) {
    if (!dormant_ && !gCurrent) gCurrent = this;
}

World::~World() {
    // Routine frames go before the components they belong to, and every object before the services
    // their destructors may still reach. No routine runs again, so they go before the objects'
    // removal too (which would otherwise look through every routine for each component).
    auto dropRoutines = [this] {
        for (auto& r : routines_)
            if (r->handle) r->handle.destroy();
        routines_.clear();
    };
    dropRoutines();
    // Then the objects (their removal hooks may still use services), and any routine those started.
    std::vector<SceneObject*> roots = Roots();
    // The list is a snapshot, and a hook of one root may remove another. The pointer is still good
    // because nothing is freed before FreeRemoved, and DestroyImmediate skips what is already
    // removed.
    for (SceneObject* r : roots) DestroyImmediate(r);
    dropRoutines();
    FreeRemoved();
    objects_.clear();
    // These are raw pointers, some of them to objects owned by services_, so the list is emptied
    // before the services are freed.
    systems_.clear();
    services_.clear();
    if (gCurrent == this) gCurrent = nullptr;
}

World* World::Current() { return gCurrent; }
void World::MakeCurrent() { gCurrent = this; }

// ---- objects ------------------------------------------------------------------------------

SceneObject* World::CreateObject(const std::string& name, Transform* parent) {
    objects_.push_back(std::make_unique<SceneObject>(*this, name));
    SceneObject* obj = objects_.back().get();
    Register(obj);
    if (parent) {
        obj->transform.parent_ = parent;
        parent->children_.push_back(&obj->transform);
    }
    // A child made under an inactive parent starts inactive, so components added to it get no
    // creation call until the hierarchy becomes active.
    obj->activeInHierarchy_ = parent ? parent->Object().activeInHierarchy_ : true;
    return obj;
}

// Objects and components draw from the same counter, so no two share a number and sorting by it
// has no ties.
void World::Register(SceneObject* obj) { obj->creationOrder_ = nextOrder_++; }

// Enters the component in every list before running any hook, so that code in OnCreate can already
// find it through a type search. The start change is counted here too, or FirstFramePass could
// return early and leave the component waiting.
void World::RegisterComponent(Component* c) {
    c->creationOrder_ = nextOrder_++;
    ++startChanges_;
    allComponents_.push_back(c);
    // Only registries already built need the newcomer; one built later scans allComponents_, which
    // has it by now.
    for (auto& r : registries_)
        if (r)
            if (void* t = r->cast(c)) r->members.emplace_back(c, t);
    const ComponentType& type = c->Type();
    // A class without its own type record shows its base's, whose hooks it may add to.
    const bool own = type.cppType && *type.cppType == typeid(*c);
    if (!own || type.runsUpdate) updateOrder_[type.executionPriority].push_back(c);
    if (!own || type.runsLateUpdate) lateUpdateOrder_[type.executionPriority].push_back(c);
    if (!own || type.runsPhysicsStep) physicsStepOrder_[type.executionPriority].push_back(c);
    pendingFirstFrame_.push_back(c);
    if (!dormant_ && holdLifecycle_ == 0 && c->object_->activeInHierarchy_) CreateAndEnable(*c);
}

namespace {
// Maps each source object or component to its copy. A pointer that is not in the map, be it null
// or a reference to something outside the copied hierarchy, comes back unchanged.
struct CopyRemapper : FieldRemapper {
    std::unordered_map<const Identifiable*, Identifiable*> map;
    Identifiable* Remap(Identifiable* original) override {
        auto it = map.find(original);
        return it == map.end() ? original : it->second;
    }
};
}  // namespace

// Works in two passes: the first creates all objects and components and fills the map, the second
// copies the fields. A field may refer to something that comes later in the tree, so no field can
// be remapped until every copy exists.
SceneObject* World::CopyHierarchy(const SceneObject& original, Transform* parent) {
    // Without the hold, adding a component under an active parent would run its OnCreate before
    // its fields were copied.
    HoldLifecycle();
    CopyRemapper remap;
    remap.map.reserve(128);  // a typical template: dozens of objects, a few components each
    std::vector<std::pair<const Component*, Component*>> pairs;

    std::function<SceneObject*(const SceneObject&, Transform*)> copyNode = [&](const SceneObject& src, Transform* p) {
        SceneObject* dst = CreateObject(src.Name(), p);
        remap.map[&src] = dst;
        dst->tag_ = src.tag_;
        dst->layer_ = src.layer_;
        dst->activeSelf_ = src.activeSelf_;
        // Must be set before the children are copied, since each child works out its own flag from
        // its parent's.
        dst->activeInHierarchy_ = (p ? p->Object().activeInHierarchy_ : true) && src.activeSelf_;
        dst->transform.localPosition_ = src.transform.localPosition_;
        dst->transform.localRotation_ = src.transform.localRotation_;
        dst->transform.localScale_ = src.transform.localScale_;
        dst->transform.MarkStale();
        for (auto& c : src.components_) {
            if (c->destroyed_) continue;
            const ComponentType& type = c->Type();
            if (!type.create) {
                Log::Error(Str("Cannot copy component \"", type.name, "\" of \"", src.Name(), "\": it cannot be created"));
                continue;
            }
            std::unique_ptr<Component> copy = type.create();
            copy->enabled_ = c->enabled_;
            Component* raw = dst->AddComponent(std::move(copy));
            remap.map[c.get()] = raw;
            pairs.emplace_back(c.get(), raw);
        }
        for (Transform* child : src.transform.Children()) {
            copyNode(child->Object(), &dst->transform);
        }
        return dst;
    };
    SceneObject* root = copyNode(original, parent);
    // Runs while the lifecycle is still held, and in the order the copies were made, parents
    // before children.
    for (auto& [src, dst] : pairs) src->Type().fields.Copy(dst, src, remap);
    ReleaseLifecycle();
    return root;
}

// Does nothing beyond the copy and the rename if an outer hold is active, because Adopt then
// returns early; whoever holds must call Adopt after the release.
SceneObject* World::Instantiate(const SceneObject& original, Transform* parent) {
    SceneObject* root = CopyHierarchy(original, parent);
    root->name_ += "(Clone)";
    Adopt(*root);
    return root;
}

SceneObject* World::Instantiate(const SceneObject& original, const Vector3& position, const Quaternion& rotation,
                                Transform* parent) {
    // Keeps hooks from running while the root is being placed, so the creation calls made by Adopt
    // see the final position and rotation.
    HoldLifecycle();
    SceneObject* root = CopyHierarchy(original, parent);
    root->name_ += "(Clone)";
    root->transform.SetPosition(position);
    root->transform.SetRotation(rotation);
    ReleaseLifecycle();
    // Has to follow the release: with this hold still counted, Adopt would return without
    // activating anything.
    Adopt(*root);
    return root;
}

// Works out the active flags again from the root down before activating, because the parent or the
// objects' own flags may have changed while calls were held.
void World::Adopt(SceneObject& root) {
    if (dormant_ || holdLifecycle_ > 0) return;
    ++startChanges_;
    Transform* p = root.transform.Parent();
    root.activeInHierarchy_ = (p ? p->Object().activeInHierarchy_ : true) && root.activeSelf_;
    std::function<void(SceneObject&)> fixFlags = [&](SceneObject& o) {
        for (Transform* c : o.transform.Children()) {
            c->Object().activeInHierarchy_ = o.activeInHierarchy_ && c->Object().activeSelf_;
            fixFlags(c->Object());
        }
    };
    // The whole subtree gets its flags before the first hook runs, so a hook that looks at a child
    // sees its final state.
    fixFlags(root);
    Activate(root);
}

// Goes depth first, an object's components before its children. Going over an object twice does no
// harm, as CreateAndEnable checks what was already called. Both loops read the size each time,
// since a hook may add components or children.
void World::Activate(SceneObject& obj) {
    if (!obj.activeInHierarchy_ || obj.destroyMarked_) return;
    for (size_t i = 0; i < obj.components_.size(); ++i) {
        // The previous component's hook may have deactivated this object; the rest then wait for
        // the next activation.
        if (!obj.activeInHierarchy_) return;
        CreateAndEnable(*obj.components_[i]);
    }
    for (size_t i = 0; i < obj.transform.children_.size(); ++i) Activate(obj.transform.children_[i]->Object());
}

// Expects the caller to have cleared the object's own active flag. Routines are cancelled and do
// not resume on reactivation, whereas schedules are left alone and RunSchedules pauses them.
void World::Deactivate(SceneObject& obj) {
    for (size_t i = 0; i < obj.components_.size(); ++i) {
        Component& c = *obj.components_[i];
        CallDisable(c);
        StopRoutinesOf(&c);
    }
    for (size_t i = 0; i < obj.transform.children_.size(); ++i) {
        SceneObject& child = obj.transform.children_[i]->Object();
        // A child that is already inactive went through this earlier, and so did everything below
        // it.
        if (child.activeInHierarchy_) {
            child.activeInHierarchy_ = false;
            Deactivate(child);
        }
    }
}

// Acts on a change of the effective state only. Switching an object's own flag under an inactive
// parent gives false before and after, so it returns at once and no hook runs.
void World::RefreshHierarchy(SceneObject& obj, bool parentActive) {
    bool now = parentActive && obj.activeSelf_;
    if (now == obj.activeInHierarchy_) return;
    ++startChanges_;
    obj.activeInHierarchy_ = now;
    if (now) {
        std::function<void(SceneObject&)> setFlags = [&](SceneObject& o) {
            for (Transform* c : o.transform.Children()) {
                SceneObject& co = c->Object();
                co.activeInHierarchy_ = o.activeInHierarchy_ && co.activeSelf_;
                setFlags(co);
            }
        };
        setFlags(obj);
        if (!dormant_ && holdLifecycle_ == 0) Activate(obj);
    } else {
        if (!dormant_ && holdLifecycle_ == 0) Deactivate(obj);
        else {
            // In a dormant or held world only the flags change; no hooks run and no routines are
            // stopped.
            std::function<void(SceneObject&)> clearFlags = [&](SceneObject& o) {
                for (Transform* c : o.transform.Children()) {
                    c->Object().activeInHierarchy_ = false;
                    clearFlags(c->Object());
                }
            };
            clearFlags(obj);
        }
    }
}

// A component that is disabled still gets OnCreate once its object is active; OnEnable waits until
// it is enabled as well.
void World::CreateAndEnable(Component& c) {
    if (c.destroyed_) return;
    if (!c.created_) {
        ++startChanges_;
        // Set before the call, so that a hook which activates its own object again does not cause
        // a second OnCreate.
        c.created_ = true;
        c.OnCreate();
    }
    // Every condition is tested after OnCreate, which may have destroyed or disabled the
    // component, deactivated its object, or already led to OnEnable.
    if (c.enabled_ && !c.destroyed_ && c.object_->activeInHierarchy_ && !c.enableCalled_) CallEnable(c);
}

// Together with CallDisable this keeps the two hooks strictly paired through enableCalled_. The
// flag changes before the hook runs, so a nested call finds the new state and returns.
void World::CallEnable(Component& c) {
    if (c.enableCalled_ || c.destroyed_) return;
    c.enableCalled_ = true;
    c.OnEnable();
}

void World::CallDisable(Component& c) {
    if (!c.enableCalled_) return;
    c.enableCalled_ = false;
    c.OnDisable();
}

// Without a delay the subtree is marked now and removed in DestroyPass, so it keeps working for
// the rest of the frame. The mark makes a second request a no-op and keeps Activate away from it.
void World::Destroy(SceneObject* obj, float delay) {
    if (!obj || obj->destroyMarked_) return;
    // A NaN delay fails this test just as zero and negative ones do, and is queued for this frame.
    if (delay > 0) {
        // The object is not marked while its timer runs, so a later call without delay can still
        // destroy it sooner.
        timedDestroys_.push_back({Ref<SceneObject>(obj), {}, time.Now() + Time::Seconds(delay)});
        return;
    }
    MarkDestroy(*obj);
    destroyQueue_.push_back(obj);
}

void World::MarkDestroy(SceneObject& obj) {
    obj.destroyMarked_ = true;
    for (Transform* c : obj.transform.Children()) MarkDestroy(c->Object());
}

void World::Destroy(Component* c, float delay) {
    if (!c || c->destroyMarked_) return;
    if (delay > 0) {
        timedDestroys_.push_back({{}, Ref<Component>(c), time.Now() + Time::Seconds(delay)});
        return;
    }
    c->destroyMarked_ = true;
    componentDestroyQueue_.push_back(c);
}

void World::DestroyImmediate(SceneObject* obj) {
    // Tests removed_ rather than the destroy mark, so an object that is already queued can still
    // be removed at once.
    if (!obj || obj->removed_) return;
    RemoveNow(*obj);
}

void World::DestroyImmediate(Component* c) {
    if (!c || c->destroyed_) return;
    RemoveComponentNow(*c);
}

// OnDestroyed goes only to components that had OnCreate. One that never became active disappears
// without any hook.
void World::RemoveComponentNow(Component& c) {
    if (c.destroyed_) return;
    if (!dormant_) CallDisable(c);
    StopRoutinesOf(&c);
    CancelSchedulesOf(&c);
    if (c.created_ && !dormant_) c.OnDestroyed();
    c.destroyed_ = true;
    c.ReleaseHandle();
    anyRemoved_ = true;
    auto& list = c.object_->components_;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == &c) {
            // Ownership moves to this list instead of ending here, because the component may be
            // the very one whose method is running. FreeRemoved frees it.
            detachedComponents_.push_back(std::move(*it));
            list.erase(it);
            c.object_->ForgetLookups();
            break;
        }
    }
    // The call lists keep the pointer (skipped by its destroyed flag) until FreeRemoved.
}

void World::RemoveNow(SceneObject& root) {
    // Gather the subtree, run disable and removal calls, then unlink and free.
    std::vector<SceneObject*> subtree;
    std::function<void(SceneObject&)> gather = [&](SceneObject& o) {
        subtree.push_back(&o);
        for (Transform* c : o.transform.Children()) gather(c->Object());
    };
    gather(root);
    // Marked before any hook runs, so a delayed or plain Destroy of these objects from inside a
    // hook is ignored.
    for (SceneObject* o : subtree) o->destroyMarked_ = true;
    // By index: a hook may add components to the object being removed.
    for (SceneObject* o : subtree) {
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (c->destroyed_) continue;
            if (!dormant_) CallDisable(*c);
        }
    }
    // A second loop, so that everything in the subtree has been disabled before the first
    // OnDestroyed runs.
    for (SceneObject* o : subtree) {
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (c->destroyed_) continue;
            if (!dormant_) CallDisable(*c);  // one added by an earlier hook is still enabled
            if (c->created_ && !dormant_) c->OnDestroyed();
            c->destroyed_ = true;
            StopRoutinesOf(c);
            CancelSchedulesOf(c);
        }
    }
    // Handles are released after all hooks of the subtree have run, not object by object.
    for (SceneObject* o : subtree) {
        for (auto& c : o->components_) c->ReleaseHandle();
        o->ReleaseHandle();
        o->removed_ = true;
    }
    // Only the root is unlinked from outside; links within the subtree stay as they are until the
    // memory is freed.
    root.transform.DetachFromParent();
    // The memory stays until FreeRemoved at the end of the frame: the caller may be one of these
    // objects, and the lists still point at them (skipped by their flags). This keeps removal
    // proportional to the subtree, not to the world.
    anyRemoved_ = true;
}

// Cleans the pointer lists first and frees the memory last, because the tests for what to drop
// read flags inside the removed components themselves.
void World::FreeRemoved() {
    if (!anyRemoved_) return;
    anyRemoved_ = false;
    auto gone = [](Component* c) { return c->destroyed_; };
    for (CallOrder* order : {&updateOrder_, &lateUpdateOrder_, &physicsStepOrder_})
        for (auto& [prio, vec] : *order) vec.erase(std::remove_if(vec.begin(), vec.end(), gone), vec.end());
    allComponents_.erase(std::remove_if(allComponents_.begin(), allComponents_.end(), gone), allComponents_.end());
    for (auto& r : registries_)
        if (r)
            r->members.erase(std::remove_if(r->members.begin(), r->members.end(), [](const auto& m) { return m.first->destroyed_; }),
                             r->members.end());
    // Counted before the erase below, while the sorted part still has its old length. With 5
    // waiting, the first 3 in order and one of those 3 destroyed, the count becomes 2.
    pendingInOrder_ = size_t(std::count_if(pendingFirstFrame_.begin(),
                                           pendingFirstFrame_.begin() + long(std::min(pendingInOrder_, pendingFirstFrame_.size())),
                                           [&](Component* c) { return !gone(c); }));
    pendingFirstFrame_.erase(std::remove_if(pendingFirstFrame_.begin(), pendingFirstFrame_.end(), gone),
                             pendingFirstFrame_.end());
    std::vector<std::unique_ptr<SceneObject>> dead;
    // The partition is stable because the finders promise oldest first and rely on the order of
    // objects_.
    auto keep = std::stable_partition(objects_.begin(), objects_.end(), [](const auto& o) { return !o->removed_; });
    // Moved out before destruction, so that objects_ holds only living objects while destructors
    // run.
    std::move(keep, objects_.end(), std::back_inserter(dead));
    objects_.erase(keep, objects_.end());
    // Each object unlinks itself from its still-living neighbours as it goes, so any order is safe.
    dead.clear();
    detachedComponents_.clear();
}

// DestroyAllButKept looks at the flag of roots only, so on a child it would have no effect; hence
// the warning.
void World::KeepAcrossLoads(SceneObject* obj) {
    if (!obj) return;
    if (obj->transform.Parent()) {
        Log::Warning(Str("Only root objects can be kept across scene loads; \"", obj->Name(), "\" is a child"));
        return;
    }
    obj->keepAcrossLoads_ = true;
}

// Children share the fate of their root. The removed objects' memory stays until FreeRemoved next
// runs.
void World::DestroyAllButKept() {
    for (SceneObject* r : Roots())
        if (!r->keepAcrossLoads_) RemoveNow(*r);
}

// ---- finding --------------------------------------------------------------------------------

size_t World::NextTypeSlot() {
    // Numbers are shared by all worlds, so one world may have gaps. If the first type it searches
    // for has slot 5, its list grows to 6 with entries 0 to 4 null, which is why users of
    // registries_ test each entry.
    static size_t next = 0;
    return next++;
}

// Scans every component once per type and world; afterwards RegisterComponent and FreeRemoved keep
// the result current. Components destroyed but not yet freed may be included, so the finders check
// the flag.
const World::TypeMembers& World::BuildRegistry(size_t slot, void* (*cast)(Component*)) const {
    if (slot >= registries_.size()) registries_.resize(slot + 1);
    auto r = std::make_unique<TypeRegistry>();
    r->cast = cast;
    for (Component* c : allComponents_)
        if (void* t = cast(c)) r->members.emplace_back(c, t);
    registries_[slot] = std::move(r);
    // Each registry sits behind its own pointer, so this reference survives the list growing for
    // another type. Adding a matching component can still invalidate iterators into it.
    return registries_[slot]->members;
}

// Walks all objects, unlike the type searches, so the cost grows with the world. An object waiting
// in the destroy queue is still found until it is removed.
SceneObject* World::FindWithTag(const std::string& tag) const {
    for (auto& o : objects_)
        if (!o->removed_ && o->activeInHierarchy_ && o->tag_ == tag) return o.get();
    return nullptr;
}

std::vector<SceneObject*> World::FindAllWithTag(const std::string& tag) const {
    std::vector<SceneObject*> out;
    for (auto& o : objects_)
        if (!o->removed_ && o->activeInHierarchy_ && o->tag_ == tag) out.push_back(o.get());
    return out;
}

SceneObject* World::FindByName(const std::string& name) const {
    for (auto& o : objects_)
        if (!o->removed_ && o->activeInHierarchy_ && o->name_ == name) return o.get();
    return nullptr;
}

std::vector<SceneObject*> World::AllObjects() const {
    std::vector<SceneObject*> out;
    out.reserve(objects_.size());
    for (auto& o : objects_)
        if (!o->removed_) out.push_back(o.get());
    return out;
}

std::vector<SceneObject*> World::Roots() const {
    std::vector<SceneObject*> out;
    for (auto& o : objects_)
        if (!o->removed_ && !o->transform.Parent()) out.push_back(o.get());
    return out;
}

size_t World::ObjectCount() const {
    return size_t(std::count_if(objects_.begin(), objects_.end(), [](const auto& o) { return !o->removed_; }));
}

// ---- frame ----------------------------------------------------------------------------------

template <class Fn>
void World::ForEachCallable(CallOrder& order, Fn&& fn) {
    // A hook may add components, even with a new priority: map iterators survive insertion, and
    // the index survives a vector that moves. Newcomers are visited but skipped, as they have not
    // started yet.
    for (auto& [prio, vec] : order) {
        for (size_t i = 0; i < vec.size(); ++i) {
            Component* c = vec[i];
            // Tested right before each call, so a component disabled or destroyed by an earlier
            // one in the same pass is left out.
            if (c && c->started_ && c->enabled_ && !c->destroyed_ && c->object_->activeInHierarchy_) fn(c);
        }
    }
}

// Repeats until a round starts nothing, so components created by an OnFirstFrame call can start in
// the same frame, before any update.
void World::FirstFramePass() {
    // A waiting component can only become ready to start through a change counted in startChanges_;
    // with none since the last pass that found nothing to start, this one would find nothing either.
    if (startChanges_ == startChangesSeen_) return;
    bool progress = true;
    while (progress) {
        progress = false;
        std::vector<Component*> batch;
        // Takes the list away, so that components added by hooks collect in a fresh one instead of
        // disturbing the loop.
        batch.swap(pendingFirstFrame_);
        // What waits from earlier passes is in start order already (hidden panels may wait for the
        // whole race); only the newcomers are sorted, then merged in.
        auto startsFirst = [](Component* a, Component* b) {
            int pa = a->Type().executionPriority, pb = b->Type().executionPriority;
            return pa != pb ? pa < pb : a->creationOrder_ < b->creationOrder_;
        };
        // With 5 waiting and pendingInOrder_ at 3, the last 2 are sorted and then merged into the
        // first 3.
        const auto newcomers = batch.begin() + long(std::min(pendingInOrder_, batch.size()));
        if (newcomers != batch.end()) {
            std::sort(newcomers, batch.end(), startsFirst);  // creation orders are unique: no ties
            std::inplace_merge(batch.begin(), newcomers, batch.end(), startsFirst);
        }
        std::vector<Component*> stillPending;
        for (size_t i = 0; i < batch.size(); ++i) {
            Component* c = batch[i];
            if (!c || c->destroyed_ || c->started_) continue;
            if (c->created_ && c->IsActiveAndEnabled()) {
                c->started_ = true;
                c->OnFirstFrame();
                progress = true;
            } else {
                stillPending.push_back(c);
            }
            // A component removed by an earlier call of this batch stays in memory until the end
            // of the frame, so its destroyed flag is enough to skip it.
        }
        // These were collected in sorted order, so they form the sorted part. The count is taken
        // before the components added during this round are appended, as those still need sorting.
        pendingInOrder_ = stillPending.size();
        for (Component* c : pendingFirstFrame_) stillPending.push_back(c);
        pendingFirstFrame_.swap(stillPending);
    }
    // The last round called no first-frame hook, so no change can have been counted since it
    // looked at the list.
    startChangesSeen_ = startChanges_;
}

void World::PhysicsSteps() {
    // These calls, like AfterPhysicsSteps, come once per frame even when no step fits.
    for (WorldSystem* s : systems_) s->BeforePhysicsSteps(*this);
    // The fixed clock is base + steps * step rather than a running sum, so it never drifts from the
    // game time; a new step length or an outside write to the clock starts a new base.
    if (time.fixedDelta != fixedDeltaInUse_ || time.fixedTime != fixedTimeSeen_) {
        fixedDeltaInUse_ = time.fixedDelta;
        fixedBase_ = time.fixedTime;
        fixedSteps_ = 0;
    }
    const double step = Time::Seconds(time.fixedDelta);
    // Runs as many steps as game time has room for, possibly none. With a step of 0.02 and frames
    // of 1/60 s, a game time of 0.0167 allows no step, 0.0333 allows the one at 0.02, and 0.05 the
    // one at 0.04.
    while (fixedBase_ + double(fixedSteps_ + 1) * step <= time.gameTime + kTimeEpsilon) {
        ++fixedSteps_;
        time.fixedTime = fixedBase_ + double(fixedSteps_) * step;
        // Remembered so that the next frame does not mistake this write for one from outside and
        // start a new base.
        fixedTimeSeen_ = time.fixedTime;
        time.inPhysicsStep = true;
        ForEachCallable(physicsStepOrder_, [](Component* c) { c->OnPhysicsStep(); });
        for (WorldSystem* s : systems_) s->PhysicsStep(*this, time.fixedDelta);
        time.inPhysicsStep = false;
    }
    fixedTimeSeen_ = time.fixedTime;
    for (WorldSystem* s : systems_) s->AfterPhysicsSteps(*this);
}

// Entries are only flagged during the loop and erased at the end, which keeps indices valid while
// callbacks add or cancel schedules.
void World::RunSchedules() {
    // The count is fixed here, so schedules added by a callback wait until the next frame.
    size_t n = schedules_.size();
    for (size_t i = 0; i < n; ++i) {
        Schedule* s = &schedules_[i];
        if (s->cancelled) continue;
        Component* owner = s->owner.Get();
        if (!owner || owner->destroyed_) {
            s->cancelled = true;
            continue;
        }
        if (!owner->object_->activeInHierarchy_) {
            // Moves the due time along with the clock, so the remaining wait is unchanged. Due at
            // 5.0 and inactive for ten frames of 0.1, it becomes due at 6.0.
            s->first += frameAdvance_;  // paused while the object is inactive
            continue;
        }
        // Catches up within one frame: with a first call at 1.0, an interval of 0.1 and game time
        // 1.25, it calls for 1.0, 1.1 and 1.2 and stops at 1.3. The entry is looked up by index
        // each time because a callback can make the vector move.
        while (!schedules_[i].cancelled && schedules_[i].Next() <= time.gameTime + kTimeEpsilon) {
            Schedule& cur = schedules_[i];
            // Flagged before the call, so a single call cannot come due again in this loop.
            if (!cur.repeat) cur.cancelled = true;
            else if (cur.interval > 0) ++cur.calls;
            else cur.first = time.gameTime + 1e-6;  // no interval: once per frame
            // The call may add schedules (moving this one) or cancel it; it runs from a copy.
            std::function<void()> fn = cur.fn;
            fn();
            Component* o = schedules_[i].owner.Get();
            // The callback may have destroyed or deactivated its owner, which must not get the
            // remaining calls of this frame.
            if (!o || o->destroyed_ || !o->object_->activeInHierarchy_) break;
        }
    }
    schedules_.erase(std::remove_if(schedules_.begin(), schedules_.end(), [](const Schedule& s) { return s.cancelled; }),
                     schedules_.end());
}

// Resumes each ready routine at most once per frame. Records are held by pointer, so r stays valid
// when a resumed routine starts another and the list grows; the new one waits for the next frame.
void World::RunRoutines() {
    size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineRecord* r = routines_[i].get();
        if (r->done || r->cancelled) continue;
        Component* owner = r->owner.Get();
        // An inactive owner ends the routine for good, unlike a schedule, which is paused.
        if (!owner || !owner->object_->activeInHierarchy_) {
            r->cancelled = true;
            continue;
        }
        bool ready = false;
        switch (r->wait) {
            case RoutineRecord::Wait::Scaled: ready = time.gameTime + kTimeEpsilon >= r->wakeTime; break;
            case RoutineRecord::Wait::Unscaled: ready = time.unscaledTime + kTimeEpsilon >= r->wakeTime; break;
            case RoutineRecord::Wait::Frame: ready = time.frameCount > r->waitFrame; break;
            // The frame test comes first, so the condition is not evaluated until frameCount has
            // passed waitFrame: with waitFrame 10, the first evaluation is in frame 11.
            case RoutineRecord::Wait::Condition: ready = time.frameCount > r->waitFrame && r->condition(); break;
            case RoutineRecord::Wait::None: ready = false; break;
        }
        if (!ready) continue;
        // Cleared before resuming, so that a wait set while the routine runs is not wiped out
        // afterwards.
        r->wait = RoutineRecord::Wait::None;
        r->condition = nullptr;
        r->handle.resume();
    }
}

void World::SweepRoutines() {
    // Coroutine frames are destroyed here and not where they are cancelled, because a routine may
    // stop itself, and destroying a coroutine that is not suspended is undefined behaviour.
    auto it = std::remove_if(routines_.begin(), routines_.end(), [](const std::unique_ptr<RoutineRecord>& r) {
        if (!(r->done || r->cancelled)) return false;
        if (r->handle) r->handle.destroy();
        return true;
    });
    routines_.erase(it, routines_.end());
}

void World::DestroyPass() {
    // Expired timers join the queues below, so they are carried out in this same pass. The index
    // stays put after an erase, since the next entry has moved into its place.
    for (size_t i = 0; i < timedDestroys_.size();) {
        TimedDestroy& d = timedDestroys_[i];
        if (d.at <= time.gameTime + kTimeEpsilon) {
            if (SceneObject* o = d.object.Get()) {
                MarkDestroy(*o);
                destroyQueue_.push_back(o);
            }
            if (Component* c = d.component.Get()) {
                c->destroyMarked_ = true;
                componentDestroyQueue_.push_back(c);
            }
            timedDestroys_.erase(timedDestroys_.begin() + long(i));
        } else {
            ++i;
        }
    }
    // Removal hooks may queue more, so this goes on until both queues are empty. Each queue is
    // swapped out first, which keeps those additions out of the list being walked.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        std::vector<Component*> comps;
        comps.swap(componentDestroyQueue_);
        // A hook run for one entry can remove another in the same batch, so each is looked up
        // through a Ref just before use.
        std::vector<Ref<Component>> compRefs(comps.begin(), comps.end());
        for (auto& r : compRefs)
            if (Component* c = r.Get()) RemoveComponentNow(*c);
        std::vector<SceneObject*> objs;
        objs.swap(destroyQueue_);
        std::vector<Ref<SceneObject>> refs(objs.begin(), objs.end());
        for (auto& r : refs)
            if (SceneObject* o = r.Get()) RemoveNow(*o);
    }
}

void World::AdvanceGameTime(double advance) {
    // Compensated sum: thousands of 1/60 s frames still add up to whole seconds.
    if (time.gameTime != gameTimeSeen_) gameTimeCarry_ = 0;  // written from outside
    // If the clock kept two decimals, adding 0.016 to 1.00 would store 1.02 and carry 0.004 too
    // much; the next 0.016 is cut to 0.012. The brackets matter: simplified as algebra, the carry
    // would be zero.
    double y = advance - gameTimeCarry_;
    double t = time.gameTime + y;
    gameTimeCarry_ = (t - time.gameTime) - y;
    time.gameTime = t;
    gameTimeSeen_ = t;
}

// Real time takes the whole delta, while game time takes a capped and scaled one. The order is
// fixed: components start before the clock moves, and the clock moves before the physics steps
// that catch up with it.
void World::Frame(double rawDelta) {
    if (firstFrame_) {
        rawDelta = 0;
        firstFrame_ = false;
    }
    if (!std::isfinite(rawDelta) || rawDelta < 0) rawDelta = 0;  // a broken clock reading moves nothing
    time.unscaledDelta = float(rawDelta);
    time.unscaledTime += rawDelta;
    // The cap applies before the scale: a delta of 0.5 with a maximum of 0.1 and a scale of 2
    // advances game time by 0.2.
    const double advance = std::min(rawDelta, Time::Seconds(time.maximumDelta)) * Time::Seconds(time.timeScale);
    time.frameDelta = float(advance);
    // Kept as a double beside the float frameDelta, so that paused schedules shift by the same
    // amount as the clock.
    frameAdvance_ = advance;
    time.frameCount++;
    // With a time scale of 0 the advance is 0, and runTime goes on with real time instead.
    time.runTime += advance > 0 ? advance : rawDelta;

    if (passTimes) {
        TimedFrame(advance);
        return;
    }
    FirstFramePass();
    AdvanceGameTime(advance);
    PhysicsSteps();
    LogicPasses();
    EndPasses();
}

// Schedules and routines come after all updates and before the late ones, so late updates see what
// they changed.
void World::LogicPasses() {
    ForEachCallable(updateOrder_, [](Component* c) { c->OnUpdate(); });
    RunSchedules();
    RunRoutines();
    for (WorldSystem* s : systems_) s->AfterUpdates(*this);
    ForEachCallable(lateUpdateOrder_, [](Component* c) { c->OnLateUpdate(); });
}

void World::EndPasses() {
    // Comes before the sweep because removal cancels the routines of what it removes, and those
    // are then destroyed in the same frame.
    DestroyPass();
    SweepRoutines();
    // Removed objects are freed only now: the routines swept above may have belonged to them.
    FreeRemoved();
    for (WorldSystem* s : systems_) s->EndOfFrame(*this);
}

// The same passes as Frame, each timed into passTimes.
void World::TimedFrame(double advance) {
    // The steady clock is read without a system call, so timing barely slows what it times.
    using Clock = std::chrono::steady_clock;
    auto seconds = [](Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); };
    // Bound once, so clearing passTimes from a hook does not upset this frame, but the struct
    // itself must live until the frame ends.
    FramePassTimes& t = *passTimes;
    const auto start = Clock::now();
    FirstFramePass();
    AdvanceGameTime(advance);
    const auto physicsStart = Clock::now();
    PhysicsSteps();
    const auto logicStart = Clock::now();
    LogicPasses();
    const auto logicEnd = Clock::now();
    EndPasses();
    const auto end = Clock::now();
    // The end passes count towards the frame alone, so logic and physics together come to less
    // than the whole by that amount.
    t.logicSeconds += seconds(start, physicsStart) + seconds(logicStart, logicEnd);
    t.physicsSeconds += seconds(physicsStart, logicStart);
    t.frameSeconds += seconds(start, end);
}

// The very first frame of a world advances nothing, so at normal speed one second of 1/60 s frames
// takes 61 there and 60 later. With game time stopped, the frame limit is what ends the loop.
void World::RunFor(double seconds, double frameDelta, uint64_t maxFrames) {
    double end = time.gameTime + seconds;
    for (uint64_t i = 0; i < maxFrames && time.gameTime + kTimeEpsilon < end; ++i) Frame(frameDelta);
}

// ---- services ---------------------------------------------------------------------------------

void World::AddSystem(WorldSystem* s) {
    systems_.push_back(s);
    // Systems of equal order keep the sequence in which they were added. Order is read here, so a
    // system whose order changes later keeps its place until another is added.
    std::stable_sort(systems_.begin(), systems_.end(), [](WorldSystem* a, WorldSystem* b) { return a->Order() < b->Order(); });
}

void World::RemoveSystem(WorldSystem* s) { systems_.erase(std::remove(systems_.begin(), systems_.end(), s), systems_.end()); }

// ---- routines and schedules ---------------------------------------------------------------------

RoutineRecord* World::NewRoutine(Component& owner) {
    // The record starts with no wait, so RunRoutines does not resume it until one is set. The
    // world owns it, and the returned pointer is good until the sweep after it is done or
    // cancelled.
    auto r = std::make_unique<RoutineRecord>();
    r->world = this;
    r->owner.Reset(&owner);
    r->id = nextRoutineId_++;
    routines_.push_back(std::move(r));
    return routines_.back().get();
}

void World::StopRoutine(uint64_t id) {
    for (auto& r : routines_)
        if (r->id == id) r->cancelled = true;
}

void World::StopRoutinesOf(const Component* owner) {
    // Null would otherwise match every routine whose owner is gone.
    if (!owner) return;
    for (auto& r : routines_)
        if (!r->done && r->owner.Get() == owner) r->cancelled = true;
}

size_t World::LiveRoutineCount() const {
    size_t n = 0;
    for (auto& r : routines_)
        if (!r->done && !r->cancelled && r->owner) ++n;
    return n;
}

// With a delay of 2 and an interval of 0.5, a repeating schedule is due 2.0, 2.5 and 3.0 seconds
// from now. Each time is computed from the first one, so rounding does not build up.
uint64_t World::AddSchedule(Component& owner, std::function<void()> fn, float delay, float interval, bool repeat) {
    Schedule s;
    s.owner.Reset(&owner);
    s.fn = std::move(fn);
    s.first = time.Now() + (delay > 0 ? Time::Seconds(delay) : 0.0);  // NaN counts as no delay
    s.interval = Time::Seconds(interval);
    s.repeat = repeat;
    s.id = nextScheduleId_++;
    schedules_.push_back(std::move(s));
    return schedules_.back().id;
}

// Only sets the flag, so a callback may cancel any schedule, its own included; RunSchedules erases
// the entry. An unknown id does nothing.
void World::CancelSchedule(uint64_t id) {
    for (auto& s : schedules_)
        if (s.id == id) s.cancelled = true;
}

void World::CancelSchedulesOf(const Component* owner) {
    for (auto& s : schedules_)
        if (s.owner.Get() == owner) s.cancelled = true;
}

}  // namespace rl
