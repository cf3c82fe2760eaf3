#include "engine/physics/ContinuousCollision.h"

#include <algorithm>
#include <cmath>

#include <LinearMath/btTransformUtil.h>

#include "engine/physics/BodyShapes.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/BulletScene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsState.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace rl {

namespace {
// Half the thinnest side of a solid: how far its centre lies inside its surface at least.
float InnerReach(const btCollisionShape& shape) {
    if (shape.getShapeType() == SPHERE_SHAPE_PROXYTYPE) return float(static_cast<const btSphereShape&>(shape).getRadius());
    btVector3 lo, hi;
    shape.getAabb(btTransform::getIdentity(), lo, hi);
    const btVector3 e = (hi - lo) * 0.5f;
    return float(std::min(e.x(), std::min(e.y(), e.z())));
}

// The share of the step (0..1) the body may go before a solid's centre comes within half its reach
// of a still surface it is heading into; 1 when nothing is in the way.
float AllowedShare(PhysicsWorld& world, BulletScene& scene, const BodyState& s, const btTransform& before,
                   const btTransform& after) {
    float share = 1;
    const btCompoundShape& compound = *s.compound;
    for (int i = 0; i < compound.getNumChildShapes() && size_t(i) < s.solids.size(); ++i) {
        const float reach = InnerReach(*compound.getChildShape(i));
        const btVector3 a = before * compound.getChildTransform(i).getOrigin();
        const btVector3 b = after * compound.getChildTransform(i).getOrigin();
        const float length = float((b - a).length());
        if (length <= 0.5f * reach) continue;  // cannot have crossed a surface it stood clear of
        const Vector3 dir = FromBt(b - a) / length;
        RaycastHit hit;
        if (!CastStill(scene, FromBt(a), dir, length, world.Layers().MaskFor(s.solids[size_t(i)]->State().layer), hit)) continue;
        // Heights over the surface's plane: where the centre was, and where it is to stop.
        const float closing = -Vector3::Dot(dir, hit.normal);
        if (closing <= 0) continue;
        const float height = hit.distance * closing, stop = std::min(height, 0.5f * reach);
        share = std::min(share, (hit.distance - stop / closing) / length);
    }
    return std::max(0.0f, share);
}
}  // namespace

void KeepSweptBodiesOutside(PhysicsWorld& world, BulletScene& scene, float dt) {
    for (Rigidbody* rb : scene.bodies) {
        if (!rb->continuousCollision || rb->isKinematic) continue;
        BodyState& s = rb->State();
        if (s.resting || !s.body || !s.compound || !s.body->isActive()) continue;
        // The pose before the step, as it was handed to Bullet.
        const btTransform before = ToBt(s.position, s.rotation) * MassFrame(s);
        const btTransform after = s.body->getWorldTransform();
        const float share = AllowedShare(world, scene, s, before, after);
        if (share >= 1) continue;
        btTransform stopped;
        btTransformUtil::integrateTransform(before, s.body->getLinearVelocity(), s.body->getAngularVelocity(), dt * share, stopped);
        s.body->proceedToTransform(stopped);
    }
}

}  // namespace rl
