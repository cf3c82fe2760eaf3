// Ray, sphere-sweep and overlap queries of PhysicsWorld.
#include <algorithm>
#include <cmath>
#include <map>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "engine/physics/BulletMath.h"
#include "engine/physics/BulletScene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/GriddedMeshShape.h"
#include "engine/physics/PhysicsState.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace rl {

namespace {
constexpr float kLongestRay = 100000;  // beyond any track; keeps Bullet's float maths sane

// Coarse test of a whole collision object, made before its shapes are looked at. It may let
// through an object whose colliders are refused later; ColliderPasses has the last word on each
// collider.
bool ObjectMayPass(const btCollisionObject* o, const RayFilter& f) {
    if (!o || o == f.ignore) return false;
    // A body's compound can hold solids on several layers, so the union is tested: solids on
    // layers 0 and 3 give 1 | 8 = 9, which passes a mask of 8 although the solid on layer 0 must
    // still be refused afterwards.
    if (Rigidbody* rb = BodyOf(o))
        return !f.staticOnly && (rb->State().layerUnion & f.layerMask) != 0 && !(f.skipped && rb->GetTransform().IsChildOf(*f.skipped));
    if (Collider* c = ColliderOf(o, -1)) {
        const ColliderState& cs = c->State();
        return ((1u << cs.layer) & f.layerMask) && (f.hitTriggers || !cs.trigger);
    }
    return false;
}

// Final decision on one collider, shared by the ray, sweep and overlap collectors. The origin
// matters only when the filter skips colliders that contain it.
bool ColliderPasses(const Collider* c, const RayFilter& f, const Vector3& origin) {
    if (!c || !c->State().world) return false;
    const ColliderState& cs = c->State();
    if (!((1u << cs.layer) & f.layerMask)) return false;
    if (cs.trigger && !f.hitTriggers) return false;
    // A trigger on a body has a collision object of its own, so the body branch of ObjectMayPass
    // does not catch it; its attachment is checked here.
    if (f.staticOnly && cs.body) return false;
    if (f.skipped && c->GetTransform().IsChildOf(*f.skipped)) return false;
    return !(f.skipContaining && c->Contains(origin));
}

// Needs a collider that has passed ColliderPasses, since it is dereferenced without a test. The
// rigidbody handle is reset to null for a collider with no body.
void Fill(RaycastHit& hit, Collider* c, const Vector3& point, const Vector3& normal, float distance) {
    hit.point = point;
    hit.normal = normal.Normalized();
    hit.distance = distance;
    hit.collider.Reset(c);
    hit.rigidbody.Reset(c->State().body);
    hit.object.Reset(&c->Object());
}

// Bullet's iterative ray test against boxes and spheres is off by millimetres on large shapes and
// may even miss them (a wheel's suspension feels that as noise); these two are solved exactly.
bool ExactHit(const btCollisionObject* o, int child, const btVector3& from, const btVector3& to, btScalar& fraction,
              btVector3& normal) {
    const btCollisionShape* shape = o->getCollisionShape();
    btTransform pose = o->getWorldTransform();
    if (shape->isCompound()) {
        auto* compound = static_cast<const btCompoundShape*>(shape);
        // A compound can only be solved one child at a time, so -1 or an index past the end counts
        // as no hit.
        if (child < 0 || child >= compound->getNumChildShapes()) return false;
        pose = pose * compound->getChildTransform(child);
        shape = compound->getChildShape(child);
    }
    // In the shape's own space the box is axis-aligned and centred on zero. The pose is rigid, so
    // a fraction along a to b is the same fraction along the world segment.
    btVector3 a = pose.invXform(from), b = pose.invXform(to), d = b - a;
    btVector3 localNormal;
    if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
        btVector3 h = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
        // Slab test: each axis narrows the interval [enter, leave] in which the segment is between
        // that axis's two faces. With h = 1, a = -3 and d = 4 on x, t0 = 0.5 and t1 = 1, so the
        // segment enters at 0.5 through the x face. Starting from 0 and 1 also rules out boxes
        // behind the start or past the end.
        btScalar enter = 0, leave = 1;
        int axis = -1;
        for (int i = 0; i < 3; ++i) {
            // Parallel to this pair of faces: dividing by d would blow up, so the axis either
            // rules the box out or sets no limit.
            if (std::fabs(d[i]) < 1e-12) {
                if (a[i] < -h[i] || a[i] > h[i]) return false;
                continue;
            }
            btScalar t0 = (-h[i] - a[i]) / d[i], t1 = (h[i] - a[i]) / d[i];
            if (t0 > t1) std::swap(t0, t1);
            // Strictly greater, so a segment that starts inside or exactly on the face it enters
            // by leaves axis at -1 and reports nothing.
            if (t0 > enter) {
                enter = t0;
                axis = i;
            }
            leave = std::min(leave, t1);
            if (enter > leave) return false;
        }
        if (axis < 0) return false;  // starts inside
        localNormal = btVector3(0, 0, 0);
        // The face entered looks back against the ray: moving towards +x hits the face whose
        // normal is -x.
        localNormal[axis] = d[axis] > 0 ? -1 : 1;
        fraction = enter;
    } else if (shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
        btScalar r = static_cast<const btSphereShape*>(shape)->getRadius();
        // Solves |a + d * t| = r for t. With r = 1, a = (-3, 0, 0) and d = (4, 0, 0): qa = 16, qb
        // = -24, qc = 8, disc = 64, and t = (24 - 8) / 32 = 0.5, the point x = -1.
        btScalar qa = d.length2(), qb = 2 * a.dot(d), qc = a.length2() - r * r;
        btScalar disc = qb * qb - 4 * qa * qc;
        // Refuses a segment of no length, a start inside the sphere (qc < 0) and a line that
        // passes it by (disc < 0).
        if (qa <= 0 || qc < 0 || disc < 0) return false;
        // The smaller root is the near side; the larger one is where the line leaves the sphere.
        btScalar t = (-qb - std::sqrt(disc)) / (2 * qa);
        if (t < 0 || t > 1) return false;
        fraction = t;
        localNormal = (a + d * t).normalized();
    } else {
        return false;
    }
    normal = pose.getBasis() * localNormal;
    return true;
}

// Must list the same shape types that ExactHit solves. A type named only here would lose its hits,
// because addSingleResult drops Bullet's results for it.
bool SolvedExactly(const btCollisionShape* shape) {
    int t = shape->getShapeType();
    return t == BOX_SHAPE_PROXYTYPE || t == SPHERE_SHAPE_PROXYTYPE;
}

// What Bullet's ray test does with a triangle mesh it meets, with the mesh's cells in place of its
// tree: the segment in the mesh's space, hits reported with world normals from the closest so far.
struct MeshRayBridge : btTriangleRaycastCallback {
    btCollisionWorld::RayResultCallback* result;
    const btCollisionObject* object;
    btTransform pose;
    MeshRayBridge(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback* r,
                  const btCollisionObject* o, const btTransform& p)
        : btTriangleRaycastCallback(from, to, r->m_flags), result(r), object(o), pose(p) {}
    // The returned fraction becomes the bridge's new limit. For a nearest-hit cast it shrinks with
    // each kept hit; when every hit is collected it stays put, so farther triangles are still
    // reported.
    btScalar reportHit(const btVector3& normal, btScalar fraction, int part, int triangle) override {
        btCollisionWorld::LocalShapeInfo info;
        info.m_shapePart = part;
        info.m_triangleIndex = triangle;
        btCollisionWorld::LocalRayResult r(object, &info, pose.getBasis() * normal, fraction);
        return result->addSingleResult(r, true);
    }
};

// Boxes and spheres are solved here as the broad phase offers them, and gridded meshes are walked
// here by their cells; Bullet's own ray test only sees the other shapes.
struct RayCollector : btCollisionWorld::RayResultCallback {
    RayFilter filter;
    // The direction must have unit length: hit points are computed as origin + direction *
    // distance.
    Vector3 origin, direction;
    float length = 0;
    btVector3 from, to;  // exactly the segment handed to Bullet's ray test
    // While set, the closest fraction is never lowered, so a near hit does not hide those behind
    // it.
    bool collectAll = false;
    RaycastHit nearest;
    bool found = false;
    // One entry per collider, holding its nearest hit.
    std::map<Collider*, RaycastHit> all;

    // Does real work as well as filtering: exact shapes and gridded meshes are tested on the spot
    // and may record hits, hence the const_cast in a method Bullet declares const. The result says
    // only whether something is left for Bullet's own ray test.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        auto* self = const_cast<RayCollector*>(this);
        if (!ObjectMayPass(o, filter)) return false;
        const btCollisionShape* shape = o->getCollisionShape();
        if (shape->getUserIndex() == GriddedMeshShape::kUserIndex) {
            auto* mesh = static_cast<const GriddedMeshShape*>(shape);
            if (!mesh->Gridded()) return true;
            const btTransform& pose = o->getWorldTransform();
            const btTransform toLocal = pose.inverse();
            const btVector3 a = toLocal * from, b = toLocal * to;
            MeshRayBridge bridge(a, b, self, o, pose);
            // Starts from the closest hit so far, so triangles farther away are dropped early.
            bridge.m_hitFraction = m_closestHitFraction;
            mesh->Raycast(&bridge, a, b);
            // The mesh has been dealt with; returning true would have Bullet test it again.
            return false;
        }
        // One child that cannot be solved exactly sends the whole compound to Bullet, which then
        // also tests the boxes and spheres in it; addSingleResult discards those repeats.
        bool rest = false;
        if (shape->isCompound()) {
            auto* compound = static_cast<const btCompoundShape*>(shape);
            for (int i = 0; i < compound->getNumChildShapes(); ++i) {
                if (SolvedExactly(compound->getChildShape(i))) self->TryExact(o, i);
                else rest = true;
            }
        } else if (SolvedExactly(shape)) {
            self->TryExact(o, -1);
        } else {
            rest = true;
        }
        return rest;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // For a convex child of a compound, Bullet puts the child's index in the triangle index
        // field; a plain shape has no shape info and gives -1.
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        const btCollisionShape* shape = r.m_collisionObject->getCollisionShape();
        if (shape->isCompound() && child >= 0 && child < static_cast<const btCompoundShape*>(shape)->getNumChildShapes())
            shape = static_cast<const btCompoundShape*>(shape)->getChildShape(child);
        // TryExact has already judged this shape. The unchanged fraction lets the cast go on as if
        // nothing had been hit.
        if (SolvedExactly(shape)) return m_closestHitFraction;
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        Consider(r.m_collisionObject, child, r.m_hitFraction, n);
        return m_closestHitFraction;
    }

private:
    void TryExact(const btCollisionObject* o, int child) {
        btScalar fraction;
        btVector3 n;
        if (ExactHit(o, child, ToBt(origin), ToBt(origin + direction * length), fraction, n)) Consider(o, child, fraction, n);
    }

    void Consider(const btCollisionObject* o, int child, btScalar fraction, const btVector3& n) {
        // The index names a solid only on a body's compound. For any other object it may be a
        // triangle number, so -1 is passed instead.
        Collider* c = ColliderOf(o, BodyOf(o) ? child : -1);
        // Refused before the closest fraction is touched, so a skipped collider does not hide what
        // lies behind it.
        if (!ColliderPasses(c, filter, origin)) return;
        // The fraction covers the whole segment: 0.25 of a 200 m ray is 50 m.
        float distance = float(fraction) * length;
        // A hit is written out only when it is kept (each write takes three handles).
        if (collectAll) {
            auto it = all.find(c);
            if (it == all.end() || distance < it->second.distance)
                Fill(all[c], c, origin + direction * distance, FromBt(n), distance);
        } else if (fraction < m_closestHitFraction) {
            // Lowering the fraction makes later, farther candidates fail the test above and
            // shortens the search in the mesh bridge.
            m_closestHitFraction = fraction;
            m_collisionObject = o;
            Fill(nearest, c, origin + direction * distance, FromBt(n), distance);
            found = true;
        }
    }
};

// Gives the unit direction and clamped length the casts rely on. The negated comparison also
// refuses a NaN distance, and Physics::Infinity is cut down to kLongestRay.
bool PrepareRay(const Vector3& direction, float maxDistance, Vector3& dir, float& length) {
    dir = direction.Normalized();
    if (dir == Vector3::Zero() || !(maxDistance > 0)) return false;
    length = std::min(maxDistance, kLongestRay);
    return true;
}

bool HitsTriggers(const PhysicsWorld& w, QueryTriggerInteraction t) {
    return t == QueryTriggerInteraction::UseGlobal ? w.queriesHitTriggers : t == QueryTriggerInteraction::Collide;
}
}  // namespace

// Expects a unit direction and a positive length, as PrepareRay gives them, and does not sync the
// scene itself. hit is written only when something is found.
bool CastRay(BulletScene& scene, const Vector3& origin, const Vector3& direction, float length, const RayFilter& filter,
             RaycastHit& hit) {
    // A closest-hit cast that skips what the filter skips before testing it (a wheel's own body);
    // each wheel casts its segment once a step, so there is nothing to share through the memo.
    RayCollector cb;
    cb.filter = filter;
    cb.origin = origin;
    cb.direction = direction;
    cb.length = length;
    cb.from = ToBt(origin);
    cb.to = ToBt(origin + direction * length);
    scene.walk.Walk(scene.world, cb.from, cb.to, cb);
    if (!cb.found) return false;
    hit = cb.nearest;
    return true;
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                           uint32_t layerMask, QueryTriggerInteraction triggers) {
    Vector3 dir;
    float length;
    if (!PrepareRay(direction, maxDistance, dir, length)) return false;
    // Comes after the argument check, so a ray that can find nothing costs no sync.
    SyncForQueries();
    RayFilter f;
    f.layerMask = layerMask;
    f.hitTriggers = HitsTriggers(*this, triggers);
    return CastRay(*scene_, origin, dir, length, f, hit);
}

namespace {
// A collector for one cast over the prepared segment: the casts below differ only in
// what they skip and whether they keep every hit.
void CastSegment(BulletScene& scene, RayCollector& cb, const Vector3& origin, const Vector3& dir, float length,
                    uint32_t layerMask, bool hitTriggers) {
    // Only these two filter fields are written, so staticOnly, skipped and collectAll must be set
    // on the collector before the call.
    cb.filter.layerMask = layerMask;
    cb.filter.hitTriggers = hitTriggers;
    cb.origin = origin;
    cb.direction = dir;
    cb.length = length;
    cb.from = ToBt(origin);
    cb.to = ToBt(origin + dir * length);
    // Casts that pass over every body need not look at the moving objects at all.
    scene.walk.Walk(scene.world, cb.from, cb.to, cb, cb.filter.staticOnly);
}
}  // namespace

// Works on the scene as it stands, with no sync and no check of its arguments: the caller supplies
// a unit direction and a usable length. Triggers and colliders attached to a body are never
// reported.
bool CastStill(BulletScene& scene, const Vector3& origin, const Vector3& direction, float length, uint32_t layerMask,
               RaycastHit& hit) {
    RayCollector cb;
    cb.filter.staticOnly = true;
    CastSegment(scene, cb, origin, direction, length, layerMask, false);
    if (!cb.found) return false;
    hit = cb.nearest;
    return true;
}

bool PhysicsWorld::RaycastOutside(const Transform& skipped, const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                                  float maxDistance, uint32_t layerMask, QueryTriggerInteraction triggers) {
    return NearestOutside(skipped, origin, direction, hit, maxDistance, layerMask, triggers, false);
}

bool PhysicsWorld::RaycastStatic(const Transform& skipped, const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                                 float maxDistance, uint32_t layerMask, QueryTriggerInteraction triggers) {
    return NearestOutside(skipped, origin, direction, hit, maxDistance, layerMask, triggers, true);
}

bool PhysicsWorld::NearestOutside(const Transform& skipped, const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                                  float maxDistance, uint32_t layerMask, QueryTriggerInteraction triggers, bool staticOnly) {
    Vector3 dir;
    float length;
    if (!PrepareRay(direction, maxDistance, dir, length)) return false;
    SyncForQueries();
    RayCollector cb;
    // Kept as a bare pointer, which is enough because the collector does not outlive this call.
    cb.filter.skipped = &skipped;
    cb.filter.staticOnly = staticOnly;
    CastSegment(*scene_, cb, origin, dir, length, layerMask, HitsTriggers(*this, triggers));
    if (!cb.found) return false;
    hit = cb.nearest;
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                                 uint32_t layerMask, QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> out;
    Vector3 dir;
    float length;
    if (!PrepareRay(direction, maxDistance, dir, length)) return out;
    SyncForQueries();
    RayCollector cb;
    cb.collectAll = true;
    CastSegment(*scene_, cb, origin, dir, length, layerMask, HitsTriggers(*this, triggers));
    // The map is ordered by collider address, which says nothing about distance, hence the sort
    // below. Hits at equal distance come out in no particular order.
    for (auto& [c, h] : cb.all) out.push_back(h);
    std::sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return out;
}

namespace {
struct SweepCollector : btCollisionWorld::ConvexResultCallback {
    RayFilter filter;
    Vector3 origin;
    float length = 0;
    RaycastHit nearest;
    bool found = false;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return ObjectMayPass(static_cast<const btCollisionObject*>(proxy->m_clientObject), filter);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = ColliderOf(r.m_hitCollisionObject, BodyOf(r.m_hitCollisionObject) ? child : -1);
        // Refused hits and ties return the old fraction, so the sweep goes on and the first of two
        // equal hits is kept.
        if (!ColliderPasses(c, filter, origin) || r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        m_closestHitFraction = r.m_hitFraction;
        // Despite its name, Bullet gives this hit point in world space. The distance is how far
        // the sphere's centre travelled, not how far away the point is: radius 0.5 towards a wall
        // 10 m ahead gives 9.5.
        Fill(nearest, c, FromBt(r.m_hitPointLocal), FromBt(n), float(r.m_hitFraction) * length);
        found = true;
        return m_closestHitFraction;
    }
};

struct OverlapCollector : btCollisionWorld::ContactResultCallback {
    RayFilter filter;
    const btCollisionObject* probe = nullptr;
    std::vector<Collider*> found;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return ObjectMayPass(static_cast<const btCollisionObject*>(proxy->m_clientObject), filter);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
        // The probe may be on either side of the contact pair, so the other object and its index
        // are picked by comparison.
        bool first = w0->getCollisionObject() == probe;
        const btCollisionObjectWrapper* other = first ? w1 : w0;
        int index = first ? i1 : i0;
        // The collider is taken from the shape that was touched if it carries one; otherwise it is
        // looked up by object and child index.
        auto* c = static_cast<Collider*>(other->getCollisionShape()->getUserPointer());
        if (!c) c = ColliderOf(other->getCollisionObject(), BodyOf(other->getCollisionObject()) ? index : -1);
        // Bullet can report points that are near but still apart; a positive distance is such a
        // gap, while zero counts as touching.
        if (cp.getDistance() > 0 || !ColliderPasses(c, filter, {})) return 0;
        // One collider can yield several contact points but is listed once.
        if (std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
        return 0;
    }
};
}  // namespace

bool PhysicsWorld::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                              float maxDistance, uint32_t layerMask, QueryTriggerInteraction triggers) {
    Vector3 dir;
    float length;
    if (!PrepareRay(direction, maxDistance, dir, length) || !(radius > 0)) return false;
    SyncForQueries();
    btSphereShape sphere(radius);
    SweepCollector cb;
    cb.filter.layerMask = layerMask;
    cb.filter.hitTriggers = HitsTriggers(*this, triggers);
    // Turned off so that a collider already around the starting centre is not refused.
    cb.filter.skipContaining = false;
    cb.origin = origin;
    cb.length = length;
    btTransform from = ToBt(origin, Quaternion::Identity()), to = ToBt(origin + dir * length, Quaternion::Identity());
    scene_->world.convexSweepTest(&sphere, from, to, cb);
    if (!cb.found) return false;
    hit = cb.nearest;
    return true;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vector3& center, float radius, uint32_t layerMask,
                                                   QueryTriggerInteraction triggers) {
    if (!(radius > 0)) return {};
    SyncForQueries();
    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(ToBt(center, Quaternion::Identity()));
    // Marks the probe as neither a collider nor a body. It lives on the stack and is never added
    // to the world.
    probe.setUserIndex(int(BulletObjectKind::Query));
    OverlapCollector cb;
    cb.filter.layerMask = layerMask;
    cb.filter.hitTriggers = HitsTriggers(*this, triggers);
    cb.filter.skipContaining = false;
    // Must be set before contactTest, since addSingleResult tells the two sides apart by it.
    cb.probe = &probe;
    scene_->world.contactTest(&probe, cb);
    return cb.found;
}

}  // namespace rl
