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
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        if (it->first.a == c || it->first.b == c) it = pairs_.erase(it);
        else ++it;
    }
}

void ContactEvents::Process(btCollisionDispatcher& dispatcher) {
    std::unordered_map<Key, Touch, KeyHash> now;
    std::vector<Key> order;  // first seen first, so delivery follows Bullet's deterministic order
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
            auto [it, inserted] = now.try_emplace(key);
            if (inserted) {
                it->second.a.Reset(const_cast<Collider*>(key.a));
                it->second.b.Reset(const_cast<Collider*>(key.b));
                it->second.trigger = trigger;
                order.push_back(key);
            }
            Vector3 normalOnB = FromBt(pt.m_normalWorldOnB);
            Vector3 at = (FromBt(pt.getPositionWorldOnA()) + FromBt(pt.getPositionWorldOnB())) * 0.5f;
            it->second.points.push_back({at, key.a == c0 ? normalOnB : -normalOnB, float(pt.getDistance())});
        }
    }

    std::vector<Event> triggers, collisions;
    for (const Key& k : order) {
        Touch& t = now[k];
        (t.trigger ? triggers : collisions).push_back({t, pairs_.count(k) ? Phase::Stay : Phase::Enter});
    }
    for (auto& [k, t] : pairs_)
        if (!now.count(k)) (t.trigger ? triggers : collisions).push_back({t, Phase::Exit});
    pairs_ = std::move(now);

    Deliver(triggers, true);
    Deliver(collisions, false);
}

namespace {
// The objects that hear about one side of a contact: the collider's own and its body's.
std::vector<SceneObject*> Receivers(const Collider& c) {
    std::vector<SceneObject*> out{&c.Object()};
    if (Rigidbody* rb = c.State().body; rb && &rb->Object() != &c.Object()) out.push_back(&rb->Object());
    return out;
}

template <class Fn>
void CallComponents(SceneObject& obj, Fn&& fn) {
    if (!obj.ActiveInHierarchy() || obj.IsMarkedForDestroy()) return;
    std::vector<Ref<Component>> comps;
    for (auto& c : obj.Components()) comps.emplace_back(c.get());
    for (auto& r : comps)
        if (Component* c = r.Get(); c && !c->IsDestroyed() && c->Object().ActiveInHierarchy()) fn(*c);
}

Vector3 VelocityOf(const Collider& c) {
    Rigidbody* rb = c.State().body;
    return rb ? rb->State().velocityBeforeContacts : Vector3{};
}

Collision RecordFor(const Collider& self, Collider& other, const std::vector<ContactPoint>& contacts) {
    Collision col;
    col.collider.Reset(&other);
    Rigidbody* rb = other.State().body;
    col.rigidbody.Reset(rb);
    col.sceneObject.Reset(rb ? &rb->Object() : &other.Object());
    col.relativeVelocity = VelocityOf(self) - VelocityOf(other);
    col.contacts = contacts;
    return col;
}
}  // namespace

void ContactEvents::Deliver(const std::vector<Event>& events, bool trigger) {
    for (const Event& e : events) {
        for (int side = 0; side < 2; ++side) {
            Collider* self = (side == 0 ? e.touch.a : e.touch.b).Get();
            Collider* other = (side == 0 ? e.touch.b : e.touch.a).Get();
            // Either may have left the simulation in an earlier callback: then nothing more is said.
            if (!self || !other || !self->State().world || !other->State().world) break;
            Ref<Collider> otherRef(other);
            std::vector<ContactPoint> contacts;
            if (!trigger)
                for (const Point& p : e.touch.points)
                    contacts.push_back({p.position, side == 0 ? p.normalTowardsA : -p.normalTowardsA, p.separation,
                                        Ref<Collider>(self), otherRef});
            for (SceneObject* obj : Receivers(*self)) {
                CallComponents(*obj, [&](Component& c) {
                    Collider* o = otherRef.Get();
                    if (!o || !o->State().world) return;
                    if (trigger) {
                        if (e.phase == Phase::Enter) c.OnTriggerEnter(*o);
                        else if (e.phase == Phase::Stay) c.OnTriggerStay(*o);
                        else c.OnTriggerExit(*o);
                    } else {
                        Collision col = RecordFor(*self, *o, contacts);
                        if (e.phase == Phase::Enter) c.OnCollisionEnter(col);
                        else if (e.phase == Phase::Stay) c.OnCollisionStay(col);
                        else c.OnCollisionExit(col);
                    }
                });
                if (!Ref<Collider>(self).Get()) break;
            }
        }
    }
}

}  // namespace rl
