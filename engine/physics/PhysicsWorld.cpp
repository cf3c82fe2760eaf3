#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/BodyJointState.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <LinearMath/btAabbUtil2.h>

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/BodyShapes.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/BulletScene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ContactMaterials.h"
#include "engine/physics/ContinuousCollision.h"
#include "engine/physics/GriddedMeshShape.h"
#include "engine/physics/PhysicsState.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/physics/WheelStep.h"

namespace rl {

namespace {
void Unlist(std::vector<Collider*>& v, Collider* c) { v.erase(std::remove(v.begin(), v.end(), c), v.end()); }

Rigidbody* NearestBody(const PhysicsWorld* world, const SceneObject& obj) {
    for (const Transform* t = &obj.transform; t; t = t->Parent())
        for (auto& comp : t->Object().Components())
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->State().world == world) return rb;
    return nullptr;
}

void ShapePoseInWorld(const Collider& c, btTransform& out) {
    const ColliderState& cs = c.State();
    const Transform& t = c.GetTransform();
    out = ToBt(t.Position() + t.Rotation() * cs.offset, t.Rotation() * cs.offsetRotation);
}

// Bullet's deactivation, for bodies that may rest: a body that rests no more stays awake for good.
void KeepActivation(Rigidbody& rb) {
    btRigidBody& b = *rb.State().body;
    const bool mayRest = rb.restSpeed > 0 && !rb.isKinematic;
    if (!mayRest) {
        if (b.getActivationState() != DISABLE_DEACTIVATION) b.forceActivationState(DISABLE_DEACTIVATION);
        return;
    }
    if (b.getActivationState() == DISABLE_DEACTIVATION) {
        b.forceActivationState(ACTIVE_TAG);
        b.setDeactivationTime(0);
    }
    // Turning counts as slow while a point 10 cm out moves slower than restSpeed (a limb settling on
    // the road twitches its end more than it moves).
    b.setSleepingThresholds(rb.restSpeed, rb.restSpeed / 0.1f);
}

// Whether code gave a resting body something to do since the last step.
bool Disturbed(const BodyState& s) {
    const Vector3 zero;
    return s.hasMovePosition || s.hasMoveRotation || s.velocity != zero || s.angularVelocity != zero || s.force != zero ||
           s.torque != zero || s.acceleration != zero || s.angularAcceleration != zero;
}

void WriteObjectPose(Rigidbody& rb, const Vector3& p, const Quaternion& q) {
    rb.GetTransform().SetPositionAndRotation(p, q);
    rb.State().poseStamp = ChainStamp(rb.Object());
}

// Layer bits of what a Bullet object stands for, its body, and whether it is a trigger.
struct ObjectFacts {
    uint32_t layers = 0;
    Rigidbody* body = nullptr;
    bool trigger = false;
    bool dynamic = false;
};

ObjectFacts FactsOf(const btCollisionObject* o) {
    ObjectFacts f;
    if (Rigidbody* rb = BodyOf(o)) {
        f.layers = rb->State().layerUnion;
        f.body = rb;
        f.dynamic = !rb->isKinematic;
    } else if (Collider* c = ColliderOf(o, -1)) {
        const ColliderState& cs = c->State();
        f.layers = 1u << cs.layer;
        f.body = cs.body;
        f.trigger = cs.trigger;
        f.dynamic = cs.body && !cs.body->isKinematic;
    }
    return f;
}

// Compound children on separated layers do not touch, even when their bodies' other parts may.
bool ChildLayersMeet(const btCollisionShape* a, const btCollisionShape* b) {
    auto* ca = static_cast<Collider*>(a->getUserPointer());
    auto* cb = static_cast<Collider*>(b->getUserPointer());
    if (!ca || !cb || !ca->State().world) return true;
    return ca->State().world->Layers().Collides(ca->State().layer, cb->State().layer);
}

// A body over a track-wide mesh is paired with it all race, though its shapes rarely come near a
// triangle; Bullet's compound pass then only finds nothing, at some cost. The pass is left out when
// it would change nothing: the pair's algorithms exist (so none is made or dropped), none keeps a
// contact to refresh, every child overlaps the mesh's bounds (so none would be dropped), and no
// child's box, widened beyond what Bullet widens it by, reaches a triangle of the mesh's grid.
bool NothingNearMesh(const btBroadphasePair& pair, const btCollisionObject* body, const btCollisionObject* mesh) {
    const btCollisionShape* meshShape = mesh->getCollisionShape();
    if (meshShape->getUserIndex() != GriddedMeshShape::kUserIndex || !body->getCollisionShape()->isCompound()) return false;
    const auto* grid = static_cast<const GriddedMeshShape*>(meshShape);
    if (!grid->Gridded()) return false;
    const auto* compound = static_cast<const btCompoundShape*>(body->getCollisionShape());
    const int children = compound->getNumChildShapes();
    thread_local btManifoldArray manifolds;  // kept: no allocation per pair and step
    manifolds.resize(0);
    pair.m_algorithm->getAllContactManifolds(manifolds);
    if (manifolds.size() != children) return false;
    for (int i = 0; i < manifolds.size(); ++i)
        if (manifolds[i]->getNumContacts() > 0) return false;
    constexpr btScalar kWider = 0.05f;  // beyond the mesh's margin, which is all Bullet adds
    const btTransform& bodyPose = body->getWorldTransform();
    const btTransform toMesh = mesh->getWorldTransform().inverse();
    btVector3 meshMin, meshMax;
    grid->BoundsAt(mesh->getWorldTransform(), meshMin, meshMax);
    const btVector3 widen(meshShape->getMargin() + kWider, meshShape->getMargin() + kWider, meshShape->getMargin() + kWider);
    for (int i = 0; i < children; ++i)
        if (!ChildLayersMeet(meshShape, compound->getChildShape(i))) return false;
    // The whole body first: the box the broad phase keeps for it this step holds every child's box
    // (the union of their boxes in the body's frame, boxed again in the world, then widened), so
    // when it lies inside the mesh's bounds and reaches no triangle, no child does. Only a body at
    // rest keeps an older box, and Bullet meets nothing for a resting body over a still mesh.
    // Rounding is covered by a centimetre either way.
    constexpr btScalar kRounding = 0.01f;
    const btVector3 round(kRounding, kRounding, kRounding);
    const btBroadphaseProxy* proxy = body->getBroadphaseHandle();
    btVector3 lo = proxy->m_aabbMin - round, hi = proxy->m_aabbMax + round;
    if (meshMin.x() <= lo.x() && meshMin.y() <= lo.y() && meshMin.z() <= lo.z() && hi.x() <= meshMax.x() && hi.y() <= meshMax.y() &&
        hi.z() <= meshMax.z()) {
        btVector3 localLo, localHi;
        btTransformAabb(lo, hi, 0, toMesh, localLo, localHi);
        if (!grid->AnyTriangleIn(localLo - widen - round, localHi + widen + round)) return true;
    }
    for (int i = 0; i < children; ++i) {
        const btCollisionShape* child = compound->getChildShape(i);
        const btTransform childPose = bodyPose * compound->getChildTransform(i);
        btVector3 lo, hi;
        child->getAabb(childPose, lo, hi);
        if (!TestAabbAgainstAabb2(lo, hi, meshMin, meshMax)) return false;
        child->getAabb(toMesh * childPose, lo, hi);
        if (grid->AnyTriangleIn(lo - widen, hi + widen)) return false;
    }
    return true;
}

void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    if (pair.m_algorithm && info.m_dispatchFunc == btDispatcherInfo::DISPATCH_DISCRETE) {
        auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        if (NothingNearMesh(pair, a, b) || NothingNearMesh(pair, b, a)) return;
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}
}  // namespace

bool LayerFilter::needBroadphaseCollision(btBroadphaseProxy* pa, btBroadphaseProxy* pb) const {
    auto* oa = static_cast<const btCollisionObject*>(pa->m_clientObject);
    auto* ob = static_cast<const btCollisionObject*>(pb->m_clientObject);
    ObjectFacts a = FactsOf(oa), b = FactsOf(ob);
    if (!a.layers || !b.layers) return false;
    if (a.body && a.body == b.body) return false;
    // Only a's own layers: this runs for every pair of overlapping boxes, each step either moves.
    bool layersMeet = false;
    for (uint32_t bits = a.layers; bits && !layersMeet; bits &= bits - 1)
        layersMeet = (owner->Layers().MaskFor(std::countr_zero(bits)) & b.layers) != 0;
    if (!layersMeet) return false;
    if (a.trigger || b.trigger) return a.body || b.body;
    return a.dynamic || b.dynamic;
}

Rigidbody* BodyOf(const btCollisionObject* o) {
    if (!o || o->getUserIndex() != int(BulletObjectKind::Body)) return nullptr;
    return static_cast<Rigidbody*>(o->getUserPointer());
}

Collider* ColliderOf(const btCollisionObject* o, int childIndex) {
    if (!o) return nullptr;
    if (o->getUserIndex() == int(BulletObjectKind::Collider)) return static_cast<Collider*>(o->getUserPointer());
    if (Rigidbody* rb = BodyOf(o)) {
        const auto& solids = rb->State().solids;
        if (childIndex >= 0 && size_t(childIndex) < solids.size()) return solids[size_t(childIndex)];
        if (solids.size() == 1) return solids[0];
    }
    return nullptr;
}

// ---- life ------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(World& world) : world_(world), matrix_(CollisionMatrix::ProjectDefault()), scene_(std::make_unique<BulletScene>()) {
    scene_->filter.owner = this;
    scene_->world.getPairCache()->setOverlapFilterCallback(&scene_->filter);
    scene_->world.setGravity(btVector3(0, 0, 0));  // gravity is ours, applied with the other forces
    scene_->world.setForceUpdateAllAabbs(false);    // static colliders refresh theirs when they move
    gDeactivationTime = kRestAfter;                  // only bodies that may rest (restSpeed) ever do
    scene_->matrixRevision = matrix_.Revision();
    gCompoundChildShapePairCallback = &ChildLayersMeet;
    gCompoundCompoundChildShapePairCallback = &ChildLayersMeet;
    scene_->dispatcher.setNearCallback(&NearCallback);
    InstallContactMaterials();
}

PhysicsWorld::~PhysicsWorld() {
    // Components outliving their physics (the service removed first) are let go cleanly.
    for (Collider* c : std::vector<Collider*>(scene_->colliders)) RemoveCollider(*c);
    for (Rigidbody* rb : std::vector<Rigidbody*>(scene_->bodies)) RemoveBody(*rb);
}

PhysicsWorld& PhysicsWorld::For(World& world) {
    if (auto* p = world.Service<PhysicsWorld>()) return *p;
    return *world.AddService(std::make_unique<PhysicsWorld>(world));
}

PhysicsWorld* PhysicsWorld::Current() {
    World* w = World::Current();
    return w ? w->Service<PhysicsWorld>() : nullptr;
}

size_t PhysicsWorld::BodyCount() const { return scene_->bodies.size(); }
size_t PhysicsWorld::ColliderCount() const { return scene_->colliders.size(); }

// ---- registration ----------------------------------------------------------------------------

void PhysicsWorld::AddBody(Rigidbody& rb) {
    BodyState& s = rb.State();
    if (s.world) return;
    s.world = this;
    s.compound = std::make_unique<btCompoundShape>(true, 0);
    btRigidBody::btRigidBodyConstructionInfo info(rb.mass > 0 ? rb.mass : 1e-7f, nullptr, s.compound.get(), btVector3(1, 1, 1));
    info.m_linearDamping = 0;
    info.m_angularDamping = 0;
    s.body = std::make_unique<btRigidBody>(info);
    s.body->setUserIndex(int(BulletObjectKind::Body));
    s.body->setUserPointer(&rb);
    s.body->setActivationState(DISABLE_DEACTIVATION);
    // Our own gravity, and no gyroscopic term: our step has none, and with a frozen axis its implicit
    // solve divides by a zero inertia.
    s.body->setFlags(BT_DISABLE_WORLD_GRAVITY);
    s.body->setCollisionFlags(s.body->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    s.position = s.previousPosition = rb.GetTransform().Position();
    s.rotation = s.previousRotation = rb.GetTransform().Rotation();
    s.poseStamp = ChainStamp(rb.Object());
    s.wasKinematic = rb.isKinematic;
    if (rb.isKinematic) s.velocity = s.angularVelocity = {};
    s.shapesDirty = true;
    s.massDirty = true;
    scene_->bodies.push_back(&rb);
    scene_->topologyDirty = true;
    RebuildCompound(*scene_, rb);
    scene_->world.addRigidBody(s.body.get());
    s.body->setActivationState(DISABLE_DEACTIVATION);
    s.inWorld = true;
}

void PhysicsWorld::RemoveBody(Rigidbody& rb) {
    BodyState& s = rb.State();
    if (s.world != this) return;
    // Joints on this body let go before the Bullet body goes.
    for (BodyJoint* j : scene_->joints)
        if (j->GetState().bodyA == s.body.get() || j->GetState().bodyB == s.body.get()) DropConstraint(*j);
    if (s.inWorld) scene_->world.removeRigidBody(s.body.get());
    s.inWorld = false;
    // Its colliders fall back to whatever holds them next (re-resolved at the next sync).
    for (Collider* c : scene_->colliders) {
        ColliderState& cs = c->State();
        if (cs.body != &rb) continue;
        if (cs.object) scene_->world.removeCollisionObject(cs.object.get());
        cs.object.reset();
        cs.inWorld = false;
        cs.body = nullptr;
        cs.fullStamp = ~0ull;
    }
    s.body.reset();
    s.compound.reset();
    for (Collider* c : s.solids) c->State().shape.reset();
    s.solids.clear();
    s.world = nullptr;
    scene_->bodies.erase(std::remove(scene_->bodies.begin(), scene_->bodies.end(), &rb), scene_->bodies.end());
    scene_->topologyDirty = true;
}

void PhysicsWorld::AddCollider(Collider& c) {
    ColliderState& cs = c.State();
    if (cs.world) return;
    cs.world = this;
    cs.body = nullptr;
    cs.fullStamp = ~0ull;
    cs.reported = false;
    scene_->colliders.push_back(&c);
    scene_->topologyDirty = true;
}

namespace {
// Takes a collider out of Bullet (its static or trigger object, or its place in a compound).
void Detach(BulletScene& scene, Collider& c) {
    ColliderState& cs = c.State();
    if (cs.object) {
        scene.world.removeCollisionObject(cs.object.get());
        cs.object.reset();
        cs.shape.reset();
    } else if (cs.body && cs.body->State().body) {
        cs.body->State().shapesDirty = true;
    }
    cs.inWorld = false;
}

// Puts a collider into Bullet as a static or trigger object; solids on a body join its compound.
void Attach(BulletScene& scene, Collider& c) {
    ColliderState& cs = c.State();
    cs.layer = c.Object().Layer();
    cs.scale = c.GetTransform().LossyScale();
    cs.signature = c.ShapeSignature();
    if (cs.body && !cs.trigger) {
        cs.body->State().shapesDirty = true;
        return;
    }
    cs.shape = c.CreateShape(cs.scale, cs.offset, cs.offsetRotation);
    if (!cs.shape) return;
    cs.shape->setUserPointer(&c);
    cs.object = std::make_unique<btCollisionObject>();
    cs.object->setCollisionShape(cs.shape.get());
    cs.object->setUserIndex(int(BulletObjectKind::Collider));
    cs.object->setUserPointer(&c);
    int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    flags |= cs.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (cs.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    cs.object->setCollisionFlags(flags);
    // Static ones rest (Bullet then skips their bounds every step); ones riding a body stay awake.
    cs.object->setActivationState(cs.body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    btTransform pose;
    ShapePoseInWorld(c, pose);
    cs.object->setWorldTransform(pose);
    if (cs.body) {
        const Transform& bt = cs.body->GetTransform();
        Quaternion inv = bt.Rotation().Inverse();
        cs.relativePosition = inv * (FromBt(pose.getOrigin()) - bt.Position());
        cs.relativeRotation = (inv * FromBt(pose.getRotation())).Normalized();
        cs.relativeStamp = ChainStamp(c.Object(), &cs.body->Object());
    }
    scene.world.addCollisionObject(cs.object.get());
    cs.inWorld = true;
}
}  // namespace

void PhysicsWorld::RemoveCollider(Collider& c) {
    ColliderState& cs = c.State();
    if (cs.world != this) return;
    Rigidbody* body = cs.body;
    bool solidOnBody = body && !cs.trigger && !cs.object;
    Detach(*scene_, c);
    cs.world = nullptr;
    cs.body = nullptr;
    Unlist(scene_->colliders, &c);
    // The compound still points at this collider's shape: rebuild it before the shape goes.
    if (solidOnBody && body->State().body) RebuildCompound(*scene_, *body);
    cs.shape.reset();
    scene_->events.Forget(&c);
    scene_->topologyDirty = true;
}

void PhysicsWorld::AddWheel(WheelCollider& w) {
    if (std::find(scene_->wheels.begin(), scene_->wheels.end(), &w) == scene_->wheels.end()) scene_->wheels.push_back(&w);
}

void PhysicsWorld::RemoveWheel(WheelCollider& w) {
    scene_->wheels.erase(std::remove(scene_->wheels.begin(), scene_->wheels.end(), &w), scene_->wheels.end());
}

void PhysicsWorld::MassChanged(Rigidbody& rb) {
    BodyState& s = rb.State();
    if (s.world != this || !s.body) return;
    if (s.shapesDirty) {
        RebuildCompound(*scene_, rb);
    } else {
        ApplyMass(rb);
    }
}

void PhysicsWorld::TeleportBody(Rigidbody& rb) {
    BodyState& s = rb.State();
    if (s.world != this || !s.body) return;
    if (s.body->getActivationState() != DISABLE_DEACTIVATION) s.body->activate(true);
    s.previousPosition = s.position;
    s.previousRotation = s.rotation;
    btTransform pose = ToBt(s.position, s.rotation) * MassFrame(s);
    s.body->setWorldTransform(pose);
    s.body->setInterpolationWorldTransform(pose);
    WriteObjectPose(rb, s.position, s.rotation);
}

// ---- sync ------------------------------------------------------------------------------------

void PhysicsWorld::Sync() {
    BulletScene& sc = *scene_;
    if (sc.matrixRevision != matrix_.Revision()) {
        sc.matrixRevision = matrix_.Revision();
        for (int i = 0; i < sc.world.getNumCollisionObjects(); ++i) sc.world.refreshBroadphaseProxy(sc.world.getCollisionObjectArray()[i]);
        sc.walk.Invalidate();
    }

    for (Rigidbody* rb : sc.bodies) {
        BodyState& s = rb->State();
        if (rb->isKinematic != s.wasKinematic) {
            s.wasKinematic = rb->isKinematic;
            s.velocity = s.angularVelocity = {};
            sc.world.removeRigidBody(s.body.get());
            ApplyMass(*rb);
            sc.world.addRigidBody(s.body.get());
            s.body->setActivationState(DISABLE_DEACTIVATION);
        } else if (rb->mass != s.appliedMass || !(rb->constraints == s.appliedConstraints)) {
            s.massDirty = true;
        }
        // A pose written by code since our last write is a teleport.
        uint64_t stamp = ChainStamp(rb->Object());
        if (stamp != s.poseStamp) {
            s.position = rb->GetTransform().Position();
            s.rotation = rb->GetTransform().Rotation();
            s.hasMovePosition = s.hasMoveRotation = false;
            TeleportBody(*rb);
        }
    }

    for (Collider* c : sc.colliders) {
        ColliderState& cs = c->State();
        // Most colliders never move: only a changed stamp costs a walk up the hierarchy.
        uint64_t full = ChainStamp(c->Object());
        bool moved = full != cs.fullStamp;
        Rigidbody* body = sc.topologyDirty || moved ? NearestBody(this, c->Object()) : cs.body;
        Vector3 scale = moved ? c->GetTransform().LossyScale() : cs.scale;
        int layer = c->Object().Layer();
        if (body != cs.body || c->isTrigger != cs.trigger || cs.fullStamp == ~0ull) {
            Detach(sc, *c);
            cs.body = body;
            cs.trigger = c->isTrigger;
            Attach(sc, *c);
        } else if (c->ShapeSignature() != cs.signature || scale != cs.scale) {
            Detach(sc, *c);
            Attach(sc, *c);
        } else if (layer != cs.layer) {
            cs.layer = layer;
            sc.walk.Invalidate();  // a new broad-phase box, where the body is now
            if (cs.object) {
                sc.world.refreshBroadphaseProxy(cs.object.get());
            } else if (cs.body) {
                BodyState& bs = cs.body->State();
                bs.layerUnion = 0;
                for (Collider* s : bs.solids) bs.layerUnion |= 1u << s->State().layer;
                if (bs.inWorld) sc.world.refreshBroadphaseProxy(bs.body.get());
            }
        } else if (cs.object && !cs.body && moved) {
            btTransform pose;
            ShapePoseInWorld(*c, pose);
            cs.object->setWorldTransform(pose);
            sc.world.updateSingleAabb(cs.object.get());
            sc.walk.Invalidate();
        } else if (cs.body && ChainStamp(c->Object(), &cs.body->Object()) != cs.relativeStamp) {
            // Moved relative to its body: a solid's place in the compound, or a trigger's offset.
            Detach(sc, *c);
            Attach(sc, *c);
        }
        cs.fullStamp = full;
    }
    sc.topologyDirty = false;

    for (Rigidbody* rb : sc.bodies) {
        BodyState& s = rb->State();
        if (s.shapesDirty) {
            RebuildCompound(sc, *rb);
        } else if (s.massDirty) {
            ApplyMass(*rb);
        }
    }
    if (!sc.joints.empty()) SyncJoints();
}

namespace {
// The joint frame in its own object: at the anchor, with Bullet's axis along the joint's (a cone
// twists about the frame's x, a hinge turns about its z).
btTransform JointFrame(const BodyJoint& j) {
    Vector3 axis = j.axis.SqrMagnitude() > 1e-10f ? j.axis.Normalized() : Vector3::Up();
    Vector3 bulletAxis = j.kind == BodyJointKind::Hinge ? Vector3::Forward() : Vector3::Right();
    return ToBt(j.anchor, Quaternion::FromToRotation(bulletAxis, axis));
}
}  // namespace

void PhysicsWorld::AddJoint(BodyJoint& j) {
    BodyJoint::State& s = j.GetState();
    if (s.world) return;
    s.world = this;
    scene_->joints.push_back(&j);
    // The joint holds the bodies as the scene places them now, before code re-poses them.
    if (Rigidbody* b = j.connectedBody.Get()) {
        s.frameA = JointFrame(j);
        const Transform& ta = j.GetTransform();
        const Transform& tb = b->GetTransform();
        s.frameB = ToBt(tb.Position(), tb.Rotation()).inverse() * ToBt(ta.Position(), ta.Rotation()) * s.frameA;
        s.framesKnown = true;
    }
}

void PhysicsWorld::RemoveJoint(BodyJoint& j) {
    BodyJoint::State& s = j.GetState();
    if (s.world != this) return;
    DropConstraint(j);
    std::erase(scene_->joints, &j);
    s.world = nullptr;
}

void PhysicsWorld::DropConstraint(BodyJoint& j) {
    BodyJoint::State& s = j.GetState();
    if (s.constraint) scene_->world.removeConstraint(s.constraint.get());
    s.constraint.reset();
    s.bodyA = s.bodyB = nullptr;
}

// Makes the Bullet constraint of every joint whose two bodies are simulated, and remakes it when a
// body's mass frame (the frame Bullet poses it by) has moved.
void PhysicsWorld::SyncJoints() {
    constexpr float kDegToRad = 0.017453292f;
    for (BodyJoint* j : scene_->joints) {
        BodyJoint::State& js = j->GetState();
        Rigidbody* a = j->GetComponent<Rigidbody>();
        Rigidbody* b = j->connectedBody.Get();
        if (!a || !b || a == b || !a->State().inWorld || !b->State().inWorld) {
            if (js.constraint) DropConstraint(*j);
            continue;
        }
        const BodyState& sa = a->State();
        const BodyState& sb = b->State();
        const btTransform ma = MassFrame(sa), mb = MassFrame(sb);
        if (js.constraint && js.bodyA == sa.body.get() && js.bodyB == sb.body.get() && js.massA == ma && js.massB == mb)
            continue;
        DropConstraint(*j);
        if (!js.framesKnown) {
            btTransform local = JointFrame(*j);
            js.frameA = local;
            js.frameB = ToBt(sb.position, sb.rotation).inverse() * ToBt(sa.position, sa.rotation) * local;
            js.framesKnown = true;
        }
        btTransform inA = ma.inverse() * js.frameA, inB = mb.inverse() * js.frameB;
        if (j->kind == BodyJointKind::Hinge) {
            auto h = std::make_unique<btHingeConstraint>(*sa.body, *sb.body, inA, inB);
            h->setLimit(j->lowerLimit * kDegToRad, j->upperLimit * kDegToRad, 0.9f, 0.3f, 1.0f);
            js.constraint = std::move(h);
        } else {
            auto c = std::make_unique<btConeTwistConstraint>(*sa.body, *sb.body, inA, inB);
            c->setLimit(j->swingLimit1 * kDegToRad, j->swingLimit2 * kDegToRad, j->twistLimit * kDegToRad, 0.9f, 0.3f, 1.0f);
            js.constraint = std::move(c);
        }
        js.bodyA = sa.body.get();
        js.bodyB = sb.body.get();
        js.massA = ma;
        js.massB = mb;
        if (j->solverIterations > 0) js.constraint->setOverrideNumSolverIterations(j->solverIterations);
        scene_->world.addConstraint(js.constraint.get(), true);
    }
}

void PhysicsWorld::SyncForQueries() {
    if (scene_->topologyDirty || scene_->matrixRevision != matrix_.Revision()) Sync();
}

// ---- the step --------------------------------------------------------------------------------

void PhysicsWorld::BeforePhysicsSteps(World&) {
    // Interpolated bodies show a blended pose between steps; the steps work on the simulated one.
    for (Rigidbody* rb : scene_->bodies) {
        BodyState& s = rb->State();
        if (rb->interpolation == RigidbodyInterpolation::Interpolate && ChainStamp(rb->Object()) == s.poseStamp)
            WriteObjectPose(*rb, s.position, s.rotation);
    }
}

namespace {
void IntegrateForces(Rigidbody& rb, const Vector3& gravity, float dt) {
    BodyState& s = rb.State();
    float m = rb.mass > 0 ? rb.mass : 1e-7f;
    Vector3 g = rb.useGravity ? gravity : Vector3{};
    s.velocity += (s.force / m + s.acceleration + g) * dt;

    Quaternion frame = s.rotation * s.inertiaRotation;
    Vector3 localTorque = frame.Inverse() * s.torque;
    for (int i = 0; i < 3; ++i) localTorque[i] = s.inertia[i] > 0 ? localTorque[i] / s.inertia[i] : 0;
    s.angularVelocity += (frame * localTorque + s.angularAcceleration) * dt;

    s.velocity *= std::max(0.0f, 1 - rb.drag * dt);
    s.angularVelocity *= std::max(0.0f, 1 - rb.angularDrag * dt);
    float w = s.angularVelocity.Magnitude();
    if (w > rb.maxAngularVelocity && w > 0) s.angularVelocity *= std::max(0.0f, rb.maxAngularVelocity) / w;

    const RigidbodyConstraints& k = rb.constraints;
    if (k.freezePositionX) s.velocity.x = 0;
    if (k.freezePositionY) s.velocity.y = 0;
    if (k.freezePositionZ) s.velocity.z = 0;
    if (k.AnyRotationFrozen()) {
        Vector3 local = s.rotation.Inverse() * s.angularVelocity;
        if (k.freezeRotationX) local.x = 0;
        if (k.freezeRotationY) local.y = 0;
        if (k.freezeRotationZ) local.z = 0;
        s.angularVelocity = s.rotation * local;
    }
    s.force = s.torque = s.acceleration = s.angularAcceleration = {};
}
}  // namespace

void PhysicsWorld::PhysicsStep(World&, float dt) {
    BulletScene& sc = *scene_;
    Sync();
    StepWheels(*this, sc, dt);

    for (Rigidbody* rb : sc.bodies) {
        BodyState& s = rb->State();
        s.previousPosition = s.position;
        s.previousRotation = s.rotation;
        KeepActivation(*rb);
        s.resting = false;
        if (s.body->getActivationState() == ISLAND_SLEEPING) {
            if (Disturbed(s)) {
                s.body->activate(true);
            } else {
                // Still, and nothing asked it to move: no forces, no gravity, no pose to write.
                s.resting = true;
                s.velocityBeforeContacts = {};
                continue;
            }
        }
        btTransform current = ToBt(s.position, s.rotation) * MassFrame(s);
        Vector3 targetPos = s.hasMovePosition ? s.movePosition : s.position;
        Quaternion targetRot = s.hasMoveRotation ? s.moveRotation : s.rotation;
        s.hasMovePosition = s.hasMoveRotation = false;
        btTransform target = ToBt(targetPos, targetRot) * MassFrame(s);
        if (rb->isKinematic) {
            // Bullet derives the sweep velocity from the old and new pose.
            s.body->setInterpolationWorldTransform(current);
            s.body->setWorldTransform(target);
            s.force = s.torque = s.acceleration = s.angularAcceleration = {};
            s.velocityBeforeContacts = {};
            continue;
        }
        s.position = targetPos;
        s.rotation = targetRot;
        s.body->setWorldTransform(target);
        s.body->setInterpolationWorldTransform(target);
        IntegrateForces(*rb, gravity, dt);
        s.velocityBeforeContacts = s.velocity;
        s.body->setLinearVelocity(ToBt(s.velocity));
        s.body->setAngularVelocity(ToBt(s.angularVelocity));
        s.body->clearForces();
    }
    // Triggers carried by bodies ride along.
    for (Collider* c : sc.colliders) {
        ColliderState& cs = c->State();
        if (!cs.object || !cs.body) continue;
        const BodyState& bs = cs.body->State();
        btTransform bodyPose = bs.body->getWorldTransform() * MassFrame(bs).inverse();
        cs.object->setWorldTransform(bodyPose * ToBt(cs.relativePosition, cs.relativeRotation));
    }

    sc.world.stepSimulation(dt, 0, dt);
    KeepSweptBodiesOutside(*this, sc, dt);
    sc.walk.Stepped();

    for (Rigidbody* rb : sc.bodies) {
        BodyState& s = rb->State();
        if (s.resting && s.body->getActivationState() == ISLAND_SLEEPING) continue;  // did not move
        btTransform pose = s.body->getWorldTransform() * MassFrame(s).inverse();
        s.position = FromBt(pose.getOrigin());
        s.rotation = FromBt(pose.getRotation()).Normalized();
        if (!rb->isKinematic) {
            s.velocity = FromBt(s.body->getLinearVelocity());
            s.angularVelocity = FromBt(s.body->getAngularVelocity());
        }
        WriteObjectPose(*rb, s.position, s.rotation);
    }
    sc.events.Process(sc.dispatcher);
}

void PhysicsWorld::AfterPhysicsSteps(World& w) {
    const Time& t = w.time;
    float alpha = t.fixedDelta > 0 ? float(std::clamp((t.gameTime - t.fixedTime) / double(t.fixedDelta), 0.0, 1.0)) : 1.0f;
    for (Rigidbody* rb : scene_->bodies) {
        if (rb->interpolation != RigidbodyInterpolation::Interpolate) continue;
        BodyState& s = rb->State();
        if (ChainStamp(rb->Object()) != s.poseStamp) continue;  // written by code: Sync teleports it
        WriteObjectPose(*rb, Vector3::Lerp(s.previousPosition, s.position, alpha),
                        Quaternion::Slerp(s.previousRotation, s.rotation, alpha));
    }
}

}  // namespace rl
