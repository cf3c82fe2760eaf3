/*
 * Gathers a body's solid colliders into one Bullet compound shape and derives its mass, centre and
 * inertia from them. RebuildCompound makes the shapes and records each collider's pose relative to
 * the body; ApplyMass then reads those records, shifts the children into the mass frame and sets
 * up the Bullet body. ApplyMass can also run alone when the shapes stand, since it works from the
 * stored poses.
 */
#include "engine/physics/BodyShapes.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/physics/BulletScene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MassProperties.h"
#include "engine/physics/PhysicsState.h"
#include "engine/physics/Rigidbody.h"

namespace rl {

// Adding 1 per link makes the chain's length count even where a counter is 0: counters 3 and 0
// give 5. Leaving out stop keeps the body's own movement from changing a collider's stamp.
uint64_t ChainStamp(const SceneObject& obj, const SceneObject* stop) {
    uint64_t sum = 0;
    for (const Transform* t = &obj.transform; t && &t->Object() != stop; t = t->Parent()) sum += t->ChangeCount() + 1;
    return sum;
}

btTransform MassFrame(const BodyState& s) { return ToBt(s.centerOfMass, s.inertiaRotation); }

namespace {
// A collider's shape pose in its body object's frame (scale-free).
void RelativePose(const Collider& c, const Rigidbody& rb, const Vector3& offset, const Quaternion& offsetRotation,
                  Vector3& pos, Quaternion& rot) {
    const Transform& bt = rb.GetTransform();
    const Transform& ct = c.GetTransform();
    Quaternion inv = bt.Rotation().Inverse();
    // Undoes the body's rotation and position only. Scale is not divided out because CreateShape
    // has already been given it.
    pos = inv * (ct.Position() + ct.Rotation() * offset - bt.Position());
    rot = (inv * ct.Rotation() * offsetRotation).Normalized();
}
}  // namespace

void RebuildCompound(BulletScene& scene, Rigidbody& rb) {
    BodyState& s = rb.State();
    std::vector<Collider*> solids;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    for (Collider* c : scene.colliders) {
        ColliderState& cs = c->State();
        if (cs.body != &rb || cs.trigger) continue;
        cs.relativeStamp = ChainStamp(c->Object(), &rb.Object());
        if (!c->CanBeDynamic()) {
            // The flag limits the message to one per collider rather than one per rebuild.
            if (!cs.reported)
                Log::Error(Str("A ", c->Type().name, " on \"", c->Name(), "\" cannot move with the body of \"", rb.Name(),
                               "\"; it is left out of the simulation"));
            cs.reported = true;
            continue;
        }
        Vector3 offset;
        Quaternion offsetRotation;
        Vector3 scale = c->GetTransform().LossyScale();
        auto shape = c->CreateShape(scale, offset, offsetRotation);
        if (!shape) continue;
        shape->setUserPointer(c);
        cs.offset = offset;
        cs.offsetRotation = offsetRotation;
        cs.scale = scale;
        cs.signature = c->ShapeSignature();
        cs.layer = c->Object().Layer();
        RelativePose(*c, rb, offset, offsetRotation, cs.relativePosition, cs.relativeRotation);
        solids.push_back(c);
        shapes.push_back(std::move(shape));
    }
    auto compound = std::make_unique<btCompoundShape>(true, int(solids.size()));
    // Child i belongs to solids[i]; ApplyMass relies on this shared order to move each child.
    for (size_t i = 0; i < solids.size(); ++i)
        compound->addChildShape(ToBt(solids[i]->State().relativePosition, solids[i]->State().relativeRotation), shapes[i].get());

    bool inWorld = s.inWorld;
    // Bullet caches pairs and contacts for bodies in its world, so the body is taken out while its
    // shape and mass change and added again at the end.
    if (inWorld) scene.world.removeRigidBody(s.body.get());
    // Bullet keeps raw pointers and owns no shape. The body must point to the new compound before
    // the assignments below free the old one.
    s.body->setCollisionShape(compound.get());
    for (size_t i = 0; i < solids.size(); ++i) solids[i]->State().shape = std::move(shapes[i]);
    s.compound = std::move(compound);
    s.solids = std::move(solids);
    s.layerUnion = 0;
    // One bit per layer in use: solids on layers 0 and 3 give 1 | 8 = 9. A body without solids
    // falls back to its own object's layer.
    for (Collider* c : s.solids) s.layerUnion |= 1u << c->State().layer;
    if (!s.layerUnion) s.layerUnion = 1u << rb.Object().Layer();
    s.shapesDirty = false;
    // Needs the new solids and compound in place, and must come before the body is added back.
    ApplyMass(rb);
    if (inWorld) scene.world.addRigidBody(s.body.get());
}

void ApplyMass(Rigidbody& rb) {
    BodyState& s = rb.State();
    // Returns with massDirty untouched, so the request is not lost.
    if (!s.body || !s.compound) return;
    std::vector<MassPiece> pieces;
    for (Collider* c : s.solids) {
        ColliderState& cs = c->State();
        pieces.push_back({c->Volume(cs.scale), cs.relativePosition, cs.relativeRotation, c->UnitInertia(cs.scale)});
    }
    // A mass of zero would make Bullet treat the body as static, so a tiny one stands in.
    float mass = rb.mass > 0 ? rb.mass : 1e-7f;
    // The centre comes first because the inertia is taken about it. Custom values are left as they
    // are.
    if (!s.customCenterOfMass) s.centerOfMass = CenterOfVolume(pieces);
    if (!s.customInertia) InertiaAbout(pieces, mass, s.centerOfMass, s.inertia, s.inertiaRotation);

    // Children sit in the mass frame.
    btTransform toMass = MassFrame(s).inverse();
    for (int i = 0; i < s.compound->getNumChildShapes(); ++i) {
        const ColliderState& cs = s.solids[size_t(i)]->State();
        // Bullet takes the compound's origin as the centre of mass, so children shift the opposite
        // way. Passing false puts off the bounds update to the single call after the loop.
        s.compound->updateChildTransform(i, toMass * ToBt(cs.relativePosition, cs.relativeRotation), false);
    }
    s.compound->recalculateLocalAabb();

    const RigidbodyConstraints& k = rb.constraints;
    // Bullet turns a zero inertia entry into a zero inverse, so no torque can spin the body about
    // that axis.
    btVector3 inertia(k.freezeRotationX ? 0 : s.inertia.x, k.freezeRotationY ? 0 : s.inertia.y, k.freezeRotationZ ? 0 : s.inertia.z);
    // Bullet marks a massless body static; ours stays kinematic so it still moves and pushes.
    if (rb.isKinematic) {
        s.body->setMassProps(0, btVector3(0, 0, 0));
        s.body->setCollisionFlags((s.body->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                                  btCollisionObject::CF_KINEMATIC_OBJECT);
    } else {
        s.body->setMassProps(mass, inertia);
        s.body->setCollisionFlags(s.body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    }
    s.body->setLinearFactor(btVector3(k.freezePositionX ? 0 : 1, k.freezePositionY ? 0 : 1, k.freezePositionZ ? 0 : 1));
    // The stored pose is the object's, while Bullet wants that of the mass frame. The
    // interpolation transform gets it too, so that a shifted centre does not look like movement.
    btTransform pose = ToBt(s.position, s.rotation) * MassFrame(s);
    s.body->setWorldTransform(pose);
    s.body->setInterpolationWorldTransform(pose);
    s.body->setCenterOfMassTransform(pose);
    s.body->updateInertiaTensor();
    // Swept as a sphere a little smaller than the body's thinnest side, whenever it moves more than that in a step.
    float sweep = 0;
    // Half extents of 0.5, 0.25 and 1 give a threshold of 0.25 and a radius of 0.2. With the
    // option off or no children sweep stays 0, which disables Bullet's continuous test.
    if (rb.continuousCollision && s.compound->getNumChildShapes() > 0) {
        btVector3 lo, hi;
        s.compound->getAabb(btTransform::getIdentity(), lo, hi);
        btVector3 e = (hi - lo) * 0.5f;
        sweep = float(std::min(e.x(), std::min(e.y(), e.z())));
    }
    s.body->setCcdMotionThreshold(sweep);
    s.body->setCcdSweptSphereRadius(sweep * 0.8f);
    // Records the mass as set on the Rigidbody, not the raised minimum used above.
    s.appliedMass = rb.mass;
    s.appliedConstraints = rb.constraints;
    s.massDirty = false;
}

}  // namespace rl
