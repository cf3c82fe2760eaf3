#include "engine/physics/WheelStep.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/BulletMath.h"
#include "engine/physics/BulletScene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsState.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SprungMass.h"
#include "engine/physics/WheelCollider.h"

namespace rl {

namespace {
constexpr float kSlipFloor = 1.0f;  // m/s: slips are measured against at least walking pace
constexpr float kRadToDeg = 57.29577951308232f;
// Bump stop: depth it lets pass unmoved, time over which it lifts a deeper wheel out, and the
// fastest it lifts (so a deep sink does not throw the bike up).
constexpr float kBumpSlop = 0.005f;     // m
constexpr float kBumpRecovery = 0.1f;   // s
constexpr float kBumpLiftMax = 1.0f;    // m/s

float SignOf(float v) { return v >= 0 ? 1.0f : -1.0f; }

// What a push at a point needs of the body, worked out once per wheel and step.
struct PushFrame {
    Vector3 com;          // world centre of mass
    Quaternion toLocal;   // world -> principal inertia axes
    explicit PushFrame(const Rigidbody& rb)
        : com(rb.WorldCenterOfMass()), toLocal((rb.State().rotation * rb.State().inertiaRotation).Inverse()) {}
};

// Forward slip of a tyre: acceleration (the wheel faster than the ground) negative, braking positive.
float ForwardSlip(float vl, float wr) { return (vl - wr) / std::max({std::fabs(vl), std::fabs(wr), kSlipFloor}); }

// Velocity of the body at a point against what the wheel stands on there (the ground's own motion taken off).
Vector3 ContactVelocity(const BodyState& s, const Rigidbody& rb, const PushFrame& f, const RaycastHit& ground,
                        const Vector3& point) {
    Vector3 v = s.velocity + Vector3::Cross(s.angularVelocity, point - f.com);
    if (Rigidbody* other = ground.rigidbody.Get(); other && other != &rb) v -= other->GetPointVelocity(point);
    return v;
}

// Mass the body shows to a push along dir at a point: 1 / (1/M + (r×d)·I⁻¹·(r×d)).
float EffectiveMass(const Rigidbody& rb, const PushFrame& f, const Vector3& point, const Vector3& dir) {
    const BodyState& s = rb.State();
    float m = rb.mass > 0 ? rb.mass : 1e-7f;
    Vector3 arm = Vector3::Cross(point - f.com, dir);
    Vector3 local = f.toLocal * arm;
    const RigidbodyConstraints& k = rb.constraints;
    const bool frozen[3] = {k.freezeRotationX, k.freezeRotationY, k.freezeRotationZ};
    float angular = 0;
    for (int i = 0; i < 3; ++i)
        if (!frozen[i] && s.inertia[i] > 0) angular += local[i] * local[i] / s.inertia[i];
    return 1.0f / (1.0f / m + angular);
}

bool Simulated(const PhysicsWorld& world, const Rigidbody& rb) { return rb.State().world == &world && rb.State().body; }

Rigidbody* FindBodyOfWheel(const PhysicsWorld& world, const WheelCollider& w) {
    for (const Transform* t = &w.GetTransform(); t; t = t->Parent())
        for (auto& comp : t->Object().Components())
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && Simulated(world, *rb)) return rb;
    return nullptr;
}

// The first simulated body on the wheel's object or above it. The one found last step still is while
// it is simulated, the wheel hangs under it through the same objects with the same components, and
// neither those nor its own object hold another body before it (one that could come on).
Rigidbody* BodyOfWheel(const PhysicsWorld& world, WheelCollider& w) {
    WheelState& ws = w.State();
    if (Rigidbody* rb = ws.body.Get(); rb && Simulated(world, *rb)) {
        const Transform* t = &w.GetTransform();
        bool holds = true;
        for (const auto& [object, count] : ws.bodyChain) {
            if (!t || &t->Object() != object || object->Components().size() != count) {
                holds = false;
                break;
            }
            t = t->Parent();
        }
        if (holds && t && &t->Object() == &rb->Object()) return rb;
    }
    Rigidbody* rb = FindBodyOfWheel(world, w);
    ws.body.Reset();
    ws.bodyChain.clear();
    if (!rb) return nullptr;
    for (const Transform* t = &w.GetTransform(); t; t = t->Parent()) {
        const SceneObject& o = t->Object();
        for (auto& comp : o.Components()) {
            auto* other = dynamic_cast<Rigidbody*>(comp.get());
            if (other == rb) {
                ws.body.Reset(rb);
                return rb;
            }
            if (other) return rb;  // another body before it: found afresh every step
        }
        ws.bodyChain.emplace_back(&o, o.Components().size());
    }
    return rb;
}

// The wheel centre in the body's frame (scale-free), where the sprung-mass split measures it.
Vector3 InBodyFrame(const Rigidbody& rb, const Vector3& world) {
    const BodyState& s = rb.State();
    return s.rotation.Inverse() * (world - s.position);
}

void SimulateWheel(PhysicsWorld& pw, BulletScene& scene, WheelCollider& w, Rigidbody& rb, float dt) {
    BodyState& s = rb.State();
    WheelState& ws = w.State();
    const Transform& t = w.GetTransform();
    Vector3 u = t.Up();
    Vector3 o = t.TransformPoint(w.center);
    float travel = std::max(0.0f, w.suspensionDistance);
    float r = std::max(1e-4f, w.radius);
    float inertia = std::max(1e-6f, 0.5f * w.mass * r * r);
    Vector3 f0 = Quaternion::AngleAxis(w.steerAngle, u) * t.Forward();
    float omega = ws.omega;
    float forwardForce = 0;
    float roadSpeed = 0, roadGain = 0;  // ground speed along the tyre and its gain per unit of forward force
    // The motor and the spin damping act first, so the tyre meets this step's drive within the same
    // step: measured before it, a wheel on the ground would run ahead of the road by a step's worth
    // of torque, however much grip the tyre has.
    if (!rb.isKinematic) omega += dt * (w.motorTorque - w.wheelDampingRate * omega) / inertia;

    RayFilter filter;
    filter.layerMask = pw.Layers().MaskFor(w.Object().Layer());
    filter.hitTriggers = false;
    filter.skipContaining = false;
    filter.ignore = s.body.get();
    RaycastHit ground;
    bool grounded = CastRay(scene, o, -u, travel + r, filter, ground);
    if (!grounded && travel > 0 && !rb.isKinematic) {
        // A hub already under the road (pressed through it in one step) finds nothing below it: look
        // again from above the hub by the travel, so the bump stop lifts it back out. Only a surface
        // facing the wheel's up counts (a hub pressed into a wall's side is not on the ground).
        grounded = CastRay(scene, o + u * travel, -u, travel, filter, ground) && Vector3::Dot(ground.normal, u) > 0.5f;
        if (grounded) ground.distance -= travel;
    }

    if (!grounded) {
        ws.grounded = false;
        ws.compression = 0;
        ws.wasGrounded = false;
        ws.previousCompression = 0;
        if (rb.isKinematic) {
            ws.spinAngle = std::fmod(ws.spinAngle + omega * dt * kRadToDeg, 360.0f);
            return;
        }
    } else {
        float x = std::clamp(travel + r - ground.distance, 0.0f, travel);
        Vector3 centre = o - u * (travel - x);
        float xdot = ws.wasGrounded ? (x - ws.previousCompression) / dt : 0.0f;
        float ms = ws.sprungMass;
        float g = pw.gravity.Magnitude();
        const JointSpring& k = w.suspensionSpring;
        // Like the tyre caps, the damper may at most stop the compression within one step (the mass
        // the body shows at the contact sets that limit); a stiff damper then cannot overshoot.
        Vector3 at = centre - u * r + u * w.forceAppPointDistance;
        float damperForce = k.damper * xdot;
        const PushFrame push(rb);
        if (!rb.isKinematic) damperForce = SignOf(xdot) * std::min(std::fabs(damperForce), EffectiveMass(rb, push, at, u) * std::fabs(xdot) / dt);
        float load = std::max(0.0f, ms * g + k.spring * (x - k.targetPosition * travel) + damperForce);
        // Bump stop: past full compression the suspension is solid, so the road reaching further into
        // the tyre is met like a rigid contact. It stops the approach within the step (no bounce) and
        // lifts a sunk wheel back out over a few steps. Within the travel it does nothing.
        const float sink = r - ground.distance;
        if (sink > 0 && !rb.isKinematic) {
            const Vector3 vAt = ContactVelocity(s, rb, push, ground, at);
            const float lift = std::min(std::max(0.0f, sink - kBumpSlop) / kBumpRecovery, kBumpLiftMax);
            const float approach = Vector3::Dot(vAt, u);
            const float mass = std::min(ms, EffectiveMass(rb, push, at, u));
            load += mass * std::max(0.0f, lift - approach) / dt;
        }

        Vector3 n = ground.normal;
        Vector3 fwd = (f0 - n * Vector3::Dot(f0, n)).Normalized();
        Vector3 side = Vector3::Cross(n, fwd);
        Vector3 p = ground.point;
        const Vector3& com = push.com;
        const Vector3 vp = ContactVelocity(s, rb, push, ground, p);
        float vl = Vector3::Dot(vp, fwd), vs = Vector3::Dot(vp, side), wr = omega * r;
        float forwardSlip = ForwardSlip(vl, wr);
        float sidewaysSlip = std::atan2(vs, std::max(std::fabs(vl), kSlipFloor));

        if (rb.isKinematic) {
            omega = vl / r;  // rolls without slip and pushes nothing
        } else {
            const float grip = std::max(0.0f, w.frictionScale);
            float kf = std::max(0.0f, w.forwardFriction.stiffness) * grip, ks = std::max(0.0f, w.sidewaysFriction.stiffness) * grip;
            // The caps stop a slip within one step. They use the sprung mass, or the smaller mass the
            // body shows at the contact (a light yaw or pitch), so two wheels never overshoot together.
            float msForward = std::min(ms, EffectiveMass(rb, push, p, fwd)), msSide = std::min(ms, EffectiveMass(rb, push, p, side));
            float forwardCap = ms > 0 ? std::fabs(vl - wr) / (dt * (r * r / inertia + 1 / msForward)) : 0.0f;
            float sideCap = ms > 0 ? msSide * std::fabs(vs) / dt : 0.0f;
            forwardForce = -SignOf(forwardSlip) * std::min(kf * w.forwardFriction.Evaluate(forwardSlip) * load, forwardCap);
            roadSpeed = vl;
            roadGain = msForward > 0 ? dt / msForward : 0.0f;
            float sideForce = -SignOf(sidewaysSlip) * std::min(ks * w.sidewaysFriction.Evaluate(sidewaysSlip) * load, sideCap);
            Vector3 force = u * load + fwd * forwardForce + side * sideForce;
            s.force += force;
            s.torque += Vector3::Cross(at - com, force);
        }
        ws.hit.point = p;
        ws.hit.normal = n;
        ws.hit.forwardDir = fwd;
        ws.hit.sidewaysDir = side;
        ws.hit.force = load;
        ws.hit.forwardSlip = forwardSlip;
        ws.hit.sidewaysSlip = sidewaysSlip;
        ws.hit.collider = ground.collider;
        ws.grounded = true;
        ws.compression = x;
        ws.wasGrounded = true;
        ws.previousCompression = x;
    }

    if (!rb.isKinematic) {
        omega -= dt * forwardForce * r / inertia;
        if (ws.grounded) {
            // The slip the step leaves (the tyre against this step's drive), as effects and sounds see it.
            ws.hit.forwardSlip = ForwardSlip(roadSpeed + forwardForce * roadGain, omega * r);
        }
        float brake = std::max(0.0f, w.brakeTorque);
        omega = SignOf(omega) * std::max(0.0f, std::fabs(omega) - dt * brake / inertia);
    }
    ws.omega = omega;
    ws.spinAngle = std::fmod(ws.spinAngle + omega * dt * kRadToDeg, 360.0f);
}
}  // namespace

void StepWheels(PhysicsWorld& world, BulletScene& scene, float dt) {
    // Group by body, in registration order, for the sprung-mass split. The lists are kept between
    // steps (only their lengths change).
    thread_local std::vector<std::pair<Rigidbody*, std::vector<WheelCollider*>>> groups;
    thread_local std::vector<Vector3> points;
    size_t used = 0;
    for (WheelCollider* w : scene.wheels) {
        Rigidbody* rb = BodyOfWheel(world, *w);
        if (!rb) {
            w->State().grounded = false;
            w->State().compression = 0;
            continue;
        }
        auto it = std::find_if(groups.begin(), groups.begin() + long(used), [&](auto& g) { return g.first == rb; });
        if (it == groups.begin() + long(used)) {
            if (used == groups.size()) groups.emplace_back();
            it = groups.begin() + long(used++);
            it->first = rb;
            it->second.clear();
        }
        it->second.push_back(w);
    }
    for (size_t g = 0; g < used; ++g) {
        Rigidbody* rb = groups[g].first;
        const std::vector<WheelCollider*>& wheels = groups[g].second;
        points.clear();
        for (WheelCollider* w : wheels) points.push_back(InBodyFrame(*rb, w->GetTransform().TransformPoint(w->center)));
        std::vector<float> shares = SplitSprungMass(points, rb->CenterOfMass(), rb->mass);
        for (size_t i = 0; i < wheels.size(); ++i) wheels[i]->State().sprungMass = shares[i];
        for (WheelCollider* w : wheels) SimulateWheel(world, scene, *w, *rb, dt);
    }
}

}  // namespace rl
