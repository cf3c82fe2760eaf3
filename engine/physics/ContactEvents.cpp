#include "engine/physics/ContactEvents.h"

#include <btBulletCollisionCommon.h>

#include "engine/physics/BulletMath.h"
#include "engine/physics/BulletScene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsState.h"
#include "engine/physics/Rigidbody.h"

namespace rl {

void ContactEvents::Forget(const Collider* c) {
    if (delivering_) {
        forgotten_.push_back(c);
        return;
    }
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        if (it->first.a == c || it->first.b == c) it = pairs_.erase(it);
        else ++it;
    }
}

void ContactEvents::Process(btCollisionDispatcher& dispatcher) {
    // This step's pairs are built in the map the step before last used; last_ then holds the pairs
    // of the step before, for the stays and exits.
    std::swap(pairs_, last_);
    pairs_.clear();
    order_.clear();  // first seen first, so delivery follows Bullet's deterministic order
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            Collider* c0 = ColliderOf(m->getBody0(), pt.m_index0);
            Collider* c1 = ColliderOf(m->getBody1(), pt.m_index1);
            if (!c0 || !c1 || c0 == c1 || !c0->State().world || !c1->State().world) continue;
            bool trigger = c0->State().trigger || c1->State().trigger;
            if (trigger && pt.getDistance() > 0) continue;  // a trigger needs real overlap
            Key key = c0 < c1 ? Key{c0, c1} : Key{c1, c0};
            auto [it, inserted] = pairs_.try_emplace(key);
            if (inserted) {
                it->second.a.Reset(const_cast<Collider*>(key.a));
                it->second.b.Reset(const_cast<Collider*>(key.b));
                it->second.trigger = trigger;
                order_.push_back(key);
            }
            Vector3 normalOnB = FromBt(pt.m_normalWorldOnB);
            Vector3 at = (FromBt(pt.getPositionWorldOnA()) + FromBt(pt.getPositionWorldOnB())) * 0.5f;
            it->second.points.push_back({at, key.a == c0 ? normalOnB : -normalOnB, float(pt.getDistance())});
        }
    }

    triggers_.clear();
    collisions_.clear();
    for (const Key& k : order_) {
        const Touch& t = pairs_.find(k)->second;
        (t.trigger ? triggers_ : collisions_).push_back({&t, last_.count(k) ? Phase::Stay : Phase::Enter});
    }
    for (auto& [k, t] : last_)
        if (!pairs_.count(k)) (t.trigger ? triggers_ : collisions_).push_back({&t, Phase::Exit});

    // The events point into both maps: a collider that leaves while they are delivered is dropped
    // from them afterwards.
    delivering_ = true;
    Deliver(triggers_, true);
    Deliver(collisions_, false);
    delivering_ = false;
    for (const Collider* c : forgotten_) Forget(c);
    forgotten_.clear();
    last_.clear();
}

namespace {
// The objects that hear about one side of a contact: the collider's own and its body's.
struct Receivers {
    SceneObject* objects[2];
    int count = 0;
    explicit Receivers(const Collider& c) {
        objects[count++] = &c.Object();
        if (Rigidbody* rb = c.State().body; rb && &rb->Object() != &c.Object()) objects[count++] = &rb->Object();
    }
};

template <class Fn>
void CallComponents(SceneObject& obj, Fn&& fn) {
    if (!obj.ActiveInHierarchy() || obj.IsMarkedForDestroy()) return;
    // By handle: a hook may remove components, its own or others'. Most objects have a few.
    Ref<Component> listeners[16];
    std::vector<Ref<Component>> more;
    size_t n = 0;
    for (auto& c : obj.Components()) {
        if (n < std::size(listeners)) listeners[n] = c.get();
        else more.emplace_back(c.get());
        ++n;
    }
    for (size_t i = 0; i < n; ++i)
        if (Component* c = (i < std::size(listeners) ? listeners[i] : more[i - std::size(listeners)]).Get();
            c && !c->IsDestroyed() && c->Object().ActiveInHierarchy())
            fn(*c);
}

Vector3 VelocityOf(const Collider& c) {
    Rigidbody* rb = c.State().body;
    return rb ? rb->State().velocityBeforeContacts : Vector3{};
}
}  // namespace

void ContactEvents::Deliver(const std::vector<Event>& events, bool trigger) {
    for (const Event& e : events) {
        for (int side = 0; side < 2; ++side) {
            Collider* self = (side == 0 ? e.touch->a : e.touch->b).Get();
            Collider* other = (side == 0 ? e.touch->b : e.touch->a).Get();
            // Either may have left the simulation in an earlier callback: then nothing more is said.
            if (!self || !other || !self->State().world || !other->State().world) break;
            const Receivers receivers(*self);
            Ref<Collider> otherRef(other);
            // One record for every hook of this side, written when the first one needs it.
            Collision col;
            bool written = false;
            for (int r = 0; r < receivers.count; ++r) {
                CallComponents(*receivers.objects[r], [&](Component& c) {
                    Collider* o = otherRef.Get();
                    if (!o || !o->State().world) return;
                    if (trigger) {
                        if (e.phase == Phase::Enter) c.OnTriggerEnter(*o);
                        else if (e.phase == Phase::Stay) c.OnTriggerStay(*o);
                        else c.OnTriggerExit(*o);
                        return;
                    }
                    if (!written) {
                        written = true;
                        col.collider.Reset(o);
                        Rigidbody* rb = o->State().body;
                        col.rigidbody.Reset(rb);
                        col.sceneObject.Reset(rb ? &rb->Object() : &o->Object());
                        col.relativeVelocity = VelocityOf(*self) - VelocityOf(*o);
                        col.contacts.reserve(e.touch->points.size());
                        for (const Point& p : e.touch->points)
                            col.contacts.push_back({p.position, side == 0 ? p.normalTowardsA : -p.normalTowardsA, p.separation,
                                                    Ref<Collider>(self), otherRef});
                    }
                    if (e.phase == Phase::Enter) c.OnCollisionEnter(col);
                    else if (e.phase == Phase::Stay) c.OnCollisionStay(col);
                    else c.OnCollisionExit(col);
                });
                if (!Ref<Collider>(self).Get()) break;
            }
        }
    }
}

}  // namespace rl
