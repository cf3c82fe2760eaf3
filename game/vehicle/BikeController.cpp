#include "game/vehicle/BikeController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collision.h"
#include "engine/render/Renderer.h"
#include "game/drift/DriftPointController.h"
#include "game/vehicle/Wheels.h"

namespace Pelotan {

using rl::Quaternion;
using rl::Vector3;

BikeController::BikeController() : wheelbarRestrictCurve(DefaultRestrictCurve()) {}

rl::Curve BikeController::DefaultRestrictCurve() { return rl::Curve({{0, 20, 0, 0}, {100, 1, 0, 0}}); }

void BikeController::Describe(rl::FieldTable<BikeController>& f) {
    f.Add("coll_frontWheel", &BikeController::coll_frontWheel)
        .Add("coll_rearWheel", &BikeController::coll_rearWheel)
        .Add("meshFrontWheel", &BikeController::meshFrontWheel)
        .Add("meshRearWheel", &BikeController::meshRearWheel)
        .Add("isFrontWheelInAir", &BikeController::isFrontWheelInAir)
        .Add("isRearWheelInAir", &BikeController::isRearWheelInAir)
        .Add("stiffPowerGain", &BikeController::stiffPowerGain)
        .Add("crashAngle01", &BikeController::crashAngle01)
        .Add("crashAngle02", &BikeController::crashAngle02)
        .Add("crashAngle03", &BikeController::crashAngle03)
        .Add("crashAngle04", &BikeController::crashAngle04)
        .Add("CoM", &BikeController::CoM)
        .Add("normalCoM", &BikeController::normalCoM)
        .Add("CoMWhenCrahsed", &BikeController::CoMWhenCrahsed)
        .Add("crashImpactSpeed", &BikeController::crashImpactSpeed)
        .Add("rearPendulumn", &BikeController::rearPendulumn)
        .Add("steeringWheel", &BikeController::steeringWheel)
        .Add("suspensionFront_down", &BikeController::suspensionFront_down)
        .Add("wheelbarRestrictCurve", &BikeController::wheelbarRestrictCurve)
        .Add("frontBrakePower", &BikeController::frontBrakePower)
        .Add("EngineTorque", &BikeController::EngineTorque)
        .Add("airRes", &BikeController::airRes)
        .Add("MaxEngineRPM", &BikeController::MaxEngineRPM)
        .Add("EngineRedline", &BikeController::EngineRedline)
        .Add("MinEngineRPM", &BikeController::MinEngineRPM)
        .Add("GearRatio", &BikeController::GearRatio)
        .Add("rearSlideGrip", &BikeController::rearSlideGrip)
        .Within(0, 1)
        .Add("slideMinSpeed", &BikeController::slideMinSpeed)
        .Add("slideAngle", &BikeController::slideAngle)
        .Add("slideCatchRate", &BikeController::slideCatchRate)
        .Add("slideMaxLean", &BikeController::slideMaxLean);
}

// ---- small helpers ------------------------------------------------------------------------------

Vector3 BikeController::BodyAngles() const { return m_body->Rotation().EulerAngles(); }

Vector3 BikeController::Marker() const { return CoM ? CoM->transform.LocalPosition() : Vector3{}; }

void BikeController::SetMarker(float x, float y, float z) {
    if (CoM) CoM->transform.SetLocalPosition({x, y, z});
}

// Copies the marker's local position into the body's centre of mass.
void BikeController::Push() {
    if (CoM && m_body) m_body->SetCenterOfMass(CoM->transform.LocalPosition());
}

void BikeController::SetPitch(float pitch) {
    Vector3 e = BodyAngles();
    m_body->SetRotation(Quaternion::Euler(pitch, e.y, e.z));
}

void BikeController::SetFrontSpring(float spring) { coll_frontWheel->suspensionSpring.spring = spring; }
void BikeController::SetRearSpring(float spring) { coll_rearWheel->suspensionSpring.spring = spring; }

void BikeController::SetSidewaysStiffness(rl::WheelCollider& w, float stiffness) {
    rl::WheelFrictionCurve c = w.sidewaysFriction;
    c.stiffness = stiffness;
    w.sidewaysFriction = c;
}

// ---- first frame --------------------------------------------------------------------------------

void BikeController::OnFirstFrame() {
    outsideControls = Object().GetComponentInParent<controlHub>();
    m_body = Object().GetComponentInParent<rl::Rigidbody>();
    if (!outsideControls || !m_body || !coll_frontWheel || !coll_rearWheel || !CoM || GearRatio.empty()) {
        rl::Log::Error(rl::Str("BikeController on \"", Name(),
                               "\" needs a controlHub, a Rigidbody, both wheel colliders, the CoM marker and at least one gear"));
        SetEnabled(false);
        return;
    }
    // Moving the centre of mass must never change the inertia: write the tensor back.
    Vector3 inertia = m_body->InertiaTensor();
    m_body->SetCenterOfMass(CoM->transform.LocalPosition());
    m_body->SetInertiaTensor(inertia);
    m_body->interpolation = rl::RigidbodyInterpolation::Interpolate;
    frontBrakePower *= 30;
    EngineTorque *= 20;
    normalRearSuspSpring = int(coll_rearWheel->suspensionSpring.spring);
    normalFrontSuspSpring = int(coll_frontWheel->suspensionSpring.spring);
    baseDistance = coll_frontWheel->GetTransform().LocalPosition().z - coll_rearWheel->GetTransform().LocalPosition().z;
    outsideControls->MaxEngineRPM = MaxEngineRPM;
    AddWheelSurfaces();
    // Only the player slides: the opponents' driver is tuned to lap times on grip and steers no slide.
    riderSlides_ = m_body->Object().CompareTag("Player");
}

// Each wheel reads the surface it stands on; templates built before surfaces existed get the reader here.
void BikeController::AddWheelSurfaces() {
    auto surfaceOf = [](rl::WheelCollider& w) {
        Wheels* s = w.GetComponent<Wheels>();
        if (!s) s = w.Object().AddComponent<Wheels>();
        s->wheelCollider = &w;
        return s;
    };
    frontSurface_ = surfaceOf(*coll_frontWheel);
    rearSurface_ = surfaceOf(*coll_rearWheel);
}

// ---- physics step -------------------------------------------------------------------------------

// The steps run in this order every physics step; each reads what the ones before it wrote.
void BikeController::OnPhysicsStep() {
    controlHub* hub = outsideControls.Get();
    rl::Rigidbody* body = m_body.Get();
    rl::WheelCollider* front = coll_frontWheel.Get();
    rl::WheelCollider* rear = coll_rearWheel.Get();
    if (!hub || !body || !front || !rear) return;
    const float dt = GetTime().DeltaTime();

    if (!body->isKinematic) enginePlayedBack_ = false;
    if (!enginePlayedBack_) UpdateEngineAndGear(*hub, *rear);
    UpdateRunningGear(*front, *rear);
    const float speed = body->Velocity().Magnitude();
    UpdateDragOrRestart(*body, speed);
    ReportSpeed(*hub, speed);
    // A kinematic bike (the replay, the ghost) is posed by its recording: it only reports speed,
    // engine speed and gear; pitch writes of the wheelie and stoppie would fight the recorded pose.
    if (body->isKinematic) return;
    isReverseOn = hub->reverse;
    ApplyDrive(*hub, *front, *rear);
    float pitch = m_body->Rotation().EulerX();
    ApplyWheelie(*hub, *body, *front, pitch, dt);
    ApplyFrontBrake(*hub, *front, *rear);
    ApplyStoppie(*hub, *body, pitch, dt);
    ApplyRearBrakeAndGrip(*hub, *front, *rear);
    ApplyThrottleSlide(*hub, *rear);
    ApplySteering(*hub, *front);
    ApplyRiderWeight(*hub);
    Coast(*hub, *front, *rear);
    CentreRiderWeight(*hub);
    ApplyRestart(*hub, *body, *front, *rear);
    CheckCrash(*rear);
    SignalWheels(*front, *rear);
}

// A supermoto's rear steps out on the throttle in a turn: less sideways grip while the rider holds it.
// The grip changes at kSlideGripRate a second, never at once: a tyre that bites again in one step
// throws the bike over.
void BikeController::ApplyThrottleSlide(controlHub& hub, rl::WheelCollider& rear) {
    if (rearSlideGrip >= 1 || !m_body || !riderSlides_) return;
    if (crashed) {
        slideGrip_ = 1;
        return;
    }
    rl::WheelHit hit;
    const float slip = rear.GetGroundHit(hit) ? std::fabs(hit.sidewaysSlip) : 0.0f;
    const bool held = !isReverseOn && hub.thang <= 0 && hub.gas > kSlideGas && std::fabs(hub.Horizontal) > kSlideSteer && bikeSpeed > slideMinSpeed;
    const float catchShare = rl::Mathf::InverseLerp(slideAngle, slideAngle + kSlideCatch, slip);
    const float target = held ? rl::Mathf::Lerp(rearSlideGrip, 1.0f, catchShare) : 1.0f;
    slideGrip_ = rl::Mathf::MoveTowards(slideGrip_, target, kSlideGripRate * GetTime().DeltaTime());
    // The same rear grip the brake-and-grip step sets when not braking, scaled by the slide.
    SetSidewaysStiffness(rear, (1 - stiffPowerGain) * slideGrip_);
    if (slideGrip_ >= 1 && slip < kDriftSlip) return;
    // Sliding, the rider sits the bike up: the lean is held within slideMaxLean, as the scripted
    // wheelie holds the pitch.
    const Vector3 e = BodyAngles();
    const float lean = e.z > 180 ? e.z - 360 : e.z;
    if (std::fabs(lean) > slideMaxLean) m_body->SetRotation(Quaternion::Euler(e.x, e.y, lean > 0 ? slideMaxLean : -slideMaxLean));
    if (catchShare <= 0) return;
    // Past the slide angle the rider catches it: the spin about the bike's up axis and the roll the
    // slide throws in are taken out, the more the further the tail has gone.
    rl::Rigidbody& body = *m_body;
    const Vector3 up = body.Rotation() * Vector3::Up(), fwd = body.Rotation() * Vector3::Forward();
    Vector3 w = body.AngularVelocity();
    const float k = std::min(1.0f, catchShare * slideCatchRate * GetTime().DeltaTime());
    w -= up * (Vector3::Dot(w, up) * k);
    w -= fwd * (Vector3::Dot(w, fwd) * k);
    body.SetAngularVelocity(w);
}

// From the tyres' slip as the last simulation step left it: which wheels leave effects, and whether
// the bike drifts. A drift is the rear tyre sliding sideways at least kDriftSlip radians (about 11
// degrees between where it points and where it goes) while on the ground and not crashed; the scorer
// adds the speed test.
void BikeController::SignalWheels(rl::WheelCollider& front, rl::WheelCollider& rear) {
    rl::WheelHit hit;
    bool rearSlides = false;
    auto signal = [&](rl::WheelCollider& w, Wheels* surface, bool isRear) {
        const bool grounded = w.GetGroundHit(hit);
        const bool slipping = grounded && (hit.forwardSlip >= kForwardSlipLimit || hit.forwardSlip <= -kWheelspinLimit ||
                                           std::fabs(hit.sidewaysSlip) >= kSidewaysSlipLimit);
        if (surface) surface->shouldEmit = slipping && !crashed;
        if (isRear) rearSlides = grounded && std::fabs(hit.sidewaysSlip) >= kDriftSlip;
    };
    signal(front, frontSurface_.Get(), false);
    signal(rear, rearSurface_.Get(), true);
    drifting = rearSlides && !crashed;
    if (!driftScorerLookedUp_) {
        // A drift race adds the scorer right after the bike is spawned: it is there by the first step.
        driftScorerLookedUp_ = true;
        driftScorer_ = m_body ? m_body->GetComponent<DriftPointController>() : nullptr;
    }
    if (DriftPointController* d = driftScorer_.Get()) d->SetDrifting(drifting);
}

// Engine speed, held at the redline for the sound; the hub keeps the raw value. Then the gear.
void BikeController::UpdateEngineAndGear(controlHub& hub, rl::WheelCollider& rear) {
    float r = rear.Rpm() * GearRatio[size_t(CurrentGear)];
    EngineRPM = r;
    hub.EngineRPM = r;
    if (EngineRPM > EngineRedline) EngineRPM = MaxEngineRPM;
    ShiftGears();
    hub.currentGear = CurrentGear + 1;
}

// Wheel visuals on their ground probes; the swing arm follows the rear wheel's height, the fork the front's.
// Where nobody watches, nothing reads those parts: only the front wheel's in-air flag is kept.
void BikeController::UpdateRunningGear(rl::WheelCollider& front, rl::WheelCollider& rear) {
    if (const rl::Renderer* r = GetWorld().Service<rl::Renderer>(); r && !r->Watched()) {
        for (rl::WheelCollider* w : {&front, &rear})
            if (w->GetTransform().ChildCount() > 0 && w->Object().Name() == "coll_front_wheel") isFrontWheelInAir = !w->IsGrounded();
        return;
    }
    ApplyLocalPositionToVisuals(front);
    ApplyLocalPositionToVisuals(rear);
    if (rearPendulumn && meshRearWheel) {
        Vector3 e = rearPendulumn->transform.LocalEulerAngles();
        rearPendulumn->transform.SetLocalEulerAngles({meshRearWheel->transform.LocalPosition().y * 100 - 8, e.y, e.z});
    }
    if (suspensionFront_down && meshFrontWheel) {
        Vector3 fork = suspensionFront_down->transform.LocalPosition();
        fork.y = meshFrontWheel->transform.LocalPosition().y - 0.15f;
        suspensionFront_down->transform.SetLocalPosition(fork);
        Vector3 wheel = meshFrontWheel->transform.LocalPosition();
        wheel.z += (fork.y + 0.4f) / -5.0f;
        meshFrontWheel->transform.SetLocalPosition(wheel);
    }
}

// While crashed the restart routine runs; otherwise drag grows with speed.
void BikeController::UpdateDragOrRestart(rl::Rigidbody& body, float speed) {
    if (crashed) {
        waitforrestar(2);
    } else {
        body.drag = speed / 210 * airRes;
        body.angularDrag = speed / 20 + 7;
    }
}

// Speed in km/h with one decimal, halves to even.
void BikeController::ReportSpeed(controlHub& hub, float speed) {
    bikeSpeed = rl::Mathf::Round(speed * 3.6f * 10) * 0.1f;
    hub.currentSpeed = bikeSpeed;
}

// Throttle forward, or brake pedal as throttle in reverse; either sets the rider's weight back to normal.
// No drive while the bike is held after a restart.
void BikeController::ApplyDrive(controlHub& hub, rl::WheelCollider& front, rl::WheelCollider& rear) {
    if (GetTime().Now() < driveHeldUntil_) return;
    if (!crashed && !isReverseOn && hub.gas > 0) {
        front.brakeTorque = 0;
        rear.motorTorque = EngineTorque * hub.gas;
        SetMarker(Marker().x, normalCoM, tmpMassShift);
        Push();
    }
    if (!crashed && hub.thang > 0 && isReverseOn) {
        rear.motorTorque = bikeSpeed * 50 - hub.thang * EngineTorque / 10;
        SetMarker(Marker().x, normalCoM, tmpMassShift);
        Push();
    }
}

// Wheelie: the nose is lifted at a fixed rate (clamped by the anti-wheelie aid), the weight goes back and
// the rear spring stiffens with the pitch. Without a wheelie the rear spring eases back. pitch is updated.
void BikeController::ApplyWheelie(controlHub& hub, rl::Rigidbody& body, rl::WheelCollider& front, float& pitch, float dt) {
    if (crashed || !hub.bocdau || isReverseOn) {
        RearSuspensionRestoration();
        return;
    }
    front.brakeTorque = 0;
    float a = (pitch >= 0 && pitch < 40) ? 360 : pitch;
    body.angularDrag = 40;
    pitch = a - 40 * dt;
    if (pitch > 40 && pitch < 320 && hub.antiBocDau) pitch = 320;
    SetPitch(pitch);
    Vector3 m = Marker();
    SetMarker(m.x, m.y, tmpMassShift - (2 - baseDistance / 1.4f));
    float roll = m_body->Rotation().EulerZ();
    float l = 0;
    if (roll < 70) l = std::min(roll / 30, 0.5f);
    if (roll > 290) l = std::min((360 - roll) / 30, 0.5f);
    float s = bikeSpeed / 3 / 100;
    float h = s + l > 0.5f ? 0.5f : s;
    m = Marker();
    SetMarker(m.x, baseDistance / 2.8f - 1 - h, m.z);
    Push();
    float now = m_body->Rotation().EulerX();
    if (now > 200) {
        float spring = (360 - now) * 500 + float(normalRearSuspSpring);
        if (spring >= float(normalRearSuspSpring) + 20000) spring = float(normalRearSuspSpring) + 20000;
        SetRearSpring(spring);
    }
}

// Front brake on the ground; otherwise the front spring recovers, softened by how far forward the weight is.
void BikeController::ApplyFrontBrake(controlHub& hub, rl::WheelCollider& front, rl::WheelCollider& rear) {
    if (!crashed && hub.thang > 0 && !isFrontWheelInAir && !isReverseOn) {
        front.brakeTorque = hub.thang * frontBrakePower;
        rear.motorTorque = 0;
        Push();
        forgeBlocked = true;
    } else {
        float n = float(normalFrontSuspSpring);
        FrontSuspensionRestoration(int(n - 1.5f * n * std::min(Marker().z, 0.5f)));
    }
}

// Stoppie: above 10 km/h the nose dips at a speed-dependent rate (clamped by the anti-stoppie aid);
// slower and upright, the weight goes back to normal height.
void BikeController::ApplyStoppie(controlHub& hub, rl::Rigidbody& body, float pitch, float dt) {
    if (!hub.bocduoi) return;
    if (bikeSpeed > 10) {
        body.angularDrag = 40;
        float q = pitch + bikeSpeed * dt - bikeSpeed / 5 * dt;
        if (q > 45 && q < 315 && hub.antiBocDuoi) q = 45;
        SetPitch(q);
    } else if (!crashed) {
        Vector3 e = BodyAngles();
        if ((e.z < 45 || e.z > 315) && (e.x < 35 || e.x > 325)) {
            Vector3 m = Marker();
            SetMarker(m.x, normalCoM, m.z);
        }
    }
}

// Rear brake with the front's grip shaped by the weight; without braking both wheels lose stiffPowerGain.
void BikeController::ApplyRearBrakeAndGrip(controlHub& hub, rl::WheelCollider& front, rl::WheelCollider& rear) {
    if (!crashed && hub.thang > 0 && !isReverseOn) {
        rear.brakeTorque = hub.thang * frontBrakePower * 0.5f;
        front.motorTorque = 0;
        float pitch = m_body->Rotation().EulerX();
        if (pitch > 180 && pitch < 350) {
            Vector3 m = Marker();
            SetMarker(m.x, m.y, tmpMassShift);
        }
        SetSidewaysStiffness(front, 1 + 3 * tmpMassShift - 0.5f * stiffPowerGain);
    } else {
        rear.brakeTorque = 0;
        SetSidewaysStiffness(rear, 1 - stiffPowerGain);
        SetSidewaysStiffness(front, 1 - stiffPowerGain);
    }
}

// The steer angle is limited by speed; the handlebars turn with the front wheel.
void BikeController::ApplySteering(controlHub& hub, rl::WheelCollider& front) {
    tempMaxWheelAngle = wheelbarRestrictCurve.Evaluate(bikeSpeed);
    if (crashed || hub.Horizontal == 0) {
        front.steerAngle = 0;
        return;
    }
    front.steerAngle = tempMaxWheelAngle * hub.Horizontal;
    if (steeringWheel) {
        Quaternion w = front.GetTransform().Rotation();
        steeringWheel->transform.SetRotation(w * Quaternion::Euler(0, front.steerAngle, w.z));
    }
}

// The rider's weight forward or back, and sideways, moves the centre of mass.
void BikeController::ApplyRiderWeight(controlHub& hub) {
    // Either sign, not != 0: a NaN shift moves nothing.
    if (hub.VerticalMassShift > 0 || hub.VerticalMassShift < 0) {
        tmpMassShift = hub.VerticalMassShift / 12.5f;
        Vector3 m = Marker();
        SetMarker(m.x, m.y, tmpMassShift);
        Push();
    }
    if (hub.HorizontalMassShift < 0 || hub.HorizontalMassShift > 0) {
        Vector3 m = Marker();
        SetMarker(hub.HorizontalMassShift / 40, m.y, m.z);
        Push();
    }
}

// Coasting (also whenever braking with the front wheel in the air): no torque, normal weight.
void BikeController::Coast(controlHub& hub, rl::WheelCollider& front, rl::WheelCollider& rear) {
    if ((!crashed && hub.gas == 0 && hub.thang == 0) || (hub.thang > 0 && isFrontWheelInAir)) {
        SetMarker(Marker().x, normalCoM, tmpMassShift);
        front.motorTorque = rear.motorTorque = 0;
        front.brakeTorque = rear.brakeTorque = 0;
        Push();
    }
}

// A released shift puts that axis of the marker back in the middle (the body follows at the next push).
void BikeController::CentreRiderWeight(controlHub& hub) {
    if (hub.VerticalMassShift == 0) {
        Vector3 m = Marker();
        SetMarker(m.x, m.y, 0);
        tmpMassShift = 0;
    }
    if (hub.HorizontalMassShift == 0) {
        Vector3 m = Marker();
        SetMarker(0, m.y, m.z);
    }
}

// The restart pulse: upright and still, heading kept.
void BikeController::ApplyRestart(controlHub& hub, rl::Rigidbody& body, rl::WheelCollider& front, rl::WheelCollider& rear) {
    if (!hub.restartBike) return;
    driveHeldUntil_ = GetTime().Now() + kDriveHoldAfterRestart;
    crashed = false;
    hub.crashed = false;
    body.SetRotation(Quaternion::Euler(0, m_body->Rotation().EulerY(), 0));
    body.SetVelocity({});
    body.SetAngularVelocity({});
    SetMarker(0, normalCoM, 0);
    front.motorTorque = rear.motorTorque = 0;
    front.brakeTorque = rear.brakeTorque = 0;
    Push();
}

// Tipped past a roll or pitch window: crashed (loose drag, high centre of mass); a crashed bike has no drive.
void BikeController::CheckCrash(rl::WheelCollider& rear) {
    const Quaternion q = m_body->Rotation();
    const float roll = q.EulerZ();
    bool tipped = crashAngle01 <= roll && roll <= crashAngle02;
    if (!tipped) {
        const float pitch = q.EulerX();
        tipped = crashAngle03 <= pitch && pitch <= crashAngle04;
    }
    if (tipped) Crash();
    if (crashed) rear.motorTorque = 0;
}

void BikeController::Crash() {
    if (!m_body) return;
    m_body->drag = 0.1f;
    m_body->angularDrag = 0.01f;
    crashed = true;
    SetMarker(0, CoMWhenCrahsed, 0);
    Push();
}

void BikeController::OnCollisionEnter(const rl::Collision& c) {
    if (crashed || !IsActiveAndEnabled() || !m_body) return;
    float closing = 0;
    for (const rl::ContactPoint& p : c.contacts) closing = std::max(closing, -Vector3::Dot(c.relativeVelocity, p.normal));
    if (closing >= crashImpactSpeed) Crash();
}

void BikeController::PlayRecordedEngine(int gear, float rpm) {
    EngineRPM = rpm > EngineRedline ? MaxEngineRPM : rpm;
    CurrentGear = std::clamp(gear - 1, 0, std::max(0, int(GearRatio.size()) - 1));
    enginePlayedBack_ = true;
}

void BikeController::ShiftGears() {
    const float rpm0 = EngineRPM;
    const int n = int(GearRatio.size());
    if (rpm0 >= MaxEngineRPM) {
        for (int i = 0; i < n; ++i) {
            if (coll_rearWheel->Rpm() * GearRatio[size_t(i)] < MaxEngineRPM) {
                CurrentGear = i;
                break;
            }
        }
    }
    if (rpm0 <= MinEngineRPM) {
        for (int i = n - 1; i >= 0; --i) {
            if (coll_rearWheel->Rpm() * GearRatio[size_t(i)] > MinEngineRPM) {
                CurrentGear = i;
                break;
            }
        }
    }
}

// The wheel collider's own ground probe of the last simulation step decides, not a second ray: the
// visual sits where the suspension holds the wheel (fully out in the air), and the front wheel is in
// the air exactly when its tyre has no ground. A second ray would also find triggers and the bike's
// own parts, which the suspension never stands on.
void BikeController::ApplyLocalPositionToVisuals(rl::WheelCollider& w) {
    rl::Transform& t = w.GetTransform();
    if (t.ChildCount() == 0) return;
    rl::Transform& visual = *t.Child(0);
    wheelCCenter = t.TransformPoint(w.center);
    Vector3 up = t.Up();
    bool isFront = w.Object().Name() == "coll_front_wheel";
    rl::WheelHit contact;
    const bool grounded = w.GetGroundHit(contact);
    const float travel = std::max(0.0f, w.suspensionDistance);
    visual.SetPosition(wheelCCenter - up * (travel - (grounded ? w.Compression() : 0.0f)));
    if (grounded) {
        hit.point = contact.point;
        hit.normal = contact.normal;
        hit.distance = travel + w.radius - w.Compression();
        hit.collider = contact.collider;
    }
    if (isFront) isFrontWheelInAir = !grounded;
    Vector3 e = visual.LocalEulerAngles();
    visual.SetLocalEulerAngles({e.x, w.steerAngle - e.z, e.z});
    visual.Rotate({GetTime().DeltaTime() * (w.Rpm() / 60 * 360), 0, 0}, true);
}

void BikeController::RearSuspensionRestoration() {
    if (coll_rearWheel->suspensionSpring.spring > float(normalRearSuspSpring))
        SetRearSpring(coll_rearWheel->suspensionSpring.spring - 500);
}

void BikeController::FrontSuspensionRestoration(int sprWeakness) {
    if (forgeBlocked) {
        SetFrontSpring(float(sprWeakness));
        forgeBlocked = false;
    }
    if (coll_frontWheel->suspensionSpring.spring < float(normalFrontSuspSpring))
        SetFrontSpring(coll_frontWheel->suspensionSpring.spring + 500);
}

rl::Routine BikeController::waitforrestar(float seconds) {
    co_await rl::WaitSeconds{seconds};
    if (controlHub* hub = outsideControls.Get()) {
        hub->restartBike = true;
        hub->respawn = true;
    }
    co_await rl::WaitSeconds{seconds / 100};
    if (controlHub* hub = outsideControls.Get()) {
        hub->restartBike = false;
        hub->respawn = false;
    }
}

void BikeController::khoiDong() { waitforrestar(2); }

}  // namespace Pelotan
