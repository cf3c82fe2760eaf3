/*
 * Drives a two-wheeled bike from three inputs: throttle, brake and steering. The first frame
 * prepares the body, wheels, gear bands and sounds, and neither loop does anything until that is
 * done. Updates handle gears, engine sound, wheel slip, the visible wheels and the displayed
 * speed; physics steps apply torque, steering, braking, limits and lean. The two loops share
 * state: the physics step works with the speed measured by the last update and with the travel
 * direction saved at the end of the previous step.
 */
#include "game/vehicle/Motorbike_Controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/physics/Collision.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/render/ParticleSystem.h"
#include "game/audio/SoundManager.h"
#include "game/race/RaceManager.h"
#include "game/race/Statistics.h"
#include "game/replay/GhostVehicle.h"
#include "game/replay/ReplayManager.h"
#include "game/vehicle/DriftSignal.h"
#include "game/vehicle/WheelEmitter.h"

namespace Pelotan {
namespace {

// Coasting drag with neither throttle nor brake, N.
constexpr float kCoastForce = 250;
// Below this body speed (m/s) there is nothing to coast against.
constexpr float kCoastSpeed = 1;
// Compared with currentSpeed, so both speeds here are in the controller's chosen speed unit, not
// m/s.
constexpr float kReverseLimit = 10;
constexpr float kSlipstreamSpeed = 40;
// Sideways slip from which a wheel counts as drifting.
constexpr float kDriftSlip = 0.2f;
// The wheel set-up every framework bike gets: wheel mass, spring, damper.
constexpr float kWheelMass = 150, kWheelSpring = 60000, kWheelDamper = 4500;

// Ties go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
float RoundHalfEven(float v) { return std::nearbyint(v); }  // the default rounding mode is to nearest even

}  // namespace

void Motorbike_Controller::Describe(rl::FieldTable<Motorbike_Controller>& f) {
    f.Add("_speedUnit", &Motorbike_Controller::_speedUnit)
        .Add("frontWheelTransform", &Motorbike_Controller::frontWheelTransform)
        .Add("rearWheelTransform", &Motorbike_Controller::rearWheelTransform)
        .Add("wheeltransformList", &Motorbike_Controller::wheeltransformList)
        .Add("frontWheelCollider", &Motorbike_Controller::frontWheelCollider)
        .Add("rearWheelCollider", &Motorbike_Controller::rearWheelCollider)
        .Add("wheelcolliderList", &Motorbike_Controller::wheelcolliderList)
        .Add("wheelsComponent", &Motorbike_Controller::wheelsComponent)
        .Add("forwardSlipLimit", &Motorbike_Controller::forwardSlipLimit)
        .Add("sidewaySlipLimit", &Motorbike_Controller::sidewaySlipLimit)
        .Add("engineTorque", &Motorbike_Controller::engineTorque)
        .Add("brakeTorque", &Motorbike_Controller::brakeTorque)
        .Add("maxSteerAngle", &Motorbike_Controller::maxSteerAngle)
        .Add("topSpeed", &Motorbike_Controller::topSpeed)
        .Add("boost", &Motorbike_Controller::boost)
        .Add("currentSpeed", &Motorbike_Controller::currentSpeed)
        .Add("currentSteerAngle", &Motorbike_Controller::currentSteerAngle)
        .Add("brakeForce", &Motorbike_Controller::brakeForce)
        .Add("numberOfGears", &Motorbike_Controller::numberOfGears)
        .Add("currentGear", &Motorbike_Controller::currentGear)
        .Add("gearSpeeds", &Motorbike_Controller::gearSpeeds)
        .Add("rigid", &Motorbike_Controller::rigid)
        .Add("centerOfMass", &Motorbike_Controller::centerOfMass)
        .Add("downforce", &Motorbike_Controller::downforce)
        .Add("leanAmount", &Motorbike_Controller::leanAmount)
        .Add("maxLeanAngle", &Motorbike_Controller::maxLeanAngle)
        .Add("leanDamping", &Motorbike_Controller::leanDamping)
        .Add("steerHelper", &Motorbike_Controller::steerHelper)
        .Add("traction", &Motorbike_Controller::traction)
        .Add("lean", &Motorbike_Controller::lean)
        .Add("engineAudioSource", &Motorbike_Controller::engineAudioSource)
        .Add("nitroAudioSource", &Motorbike_Controller::nitroAudioSource)
        .Add("engineSound", &Motorbike_Controller::engineSound)
        .Add("nitroSound", &Motorbike_Controller::nitroSound)
        .Add("crashSounds", &Motorbike_Controller::crashSounds)
        .Add("controllable", &Motorbike_Controller::controllable)
        .Add("reversing", &Motorbike_Controller::reversing)
        .Add("enableSlipstream", &Motorbike_Controller::enableSlipstream)
        .Add("enableNitro", &Motorbike_Controller::enableNitro)
        .Add("usingNitro", &Motorbike_Controller::usingNitro)
        .Add("onPenaltySurface", &Motorbike_Controller::onPenaltySurface)
        .Add("chassis", &Motorbike_Controller::chassis)
        .Add("handlebars", &Motorbike_Controller::handlebars)
        .Add("brakelightGroup", &Motorbike_Controller::brakelightGroup)
        .Add("speedLimit", &Motorbike_Controller::speedLimit)
        .Add("velocityDir", &Motorbike_Controller::velocityDir)
        .Add("currentRotation", &Motorbike_Controller::currentRotation)
        .Add("topspeedCache", &Motorbike_Controller::topspeedCache)
        .Add("slipstreamRayHeight", &Motorbike_Controller::slipstreamRayHeight)
        .Add("slipstreamRayLength", &Motorbike_Controller::slipstreamRayLength)
        .Add("slipstreamStrength", &Motorbike_Controller::slipstreamStrength)
        .Add("nitroStrength", &Motorbike_Controller::nitroStrength)
        .Add("addedNitroSpeed", &Motorbike_Controller::addedNitroSpeed)
        .Add("nitroRegenerationRate", &Motorbike_Controller::nitroRegenerationRate)
        .Add("nitroDepletionRate", &Motorbike_Controller::nitroDepletionRate)
        .Add("nitroCapacity", &Motorbike_Controller::nitroCapacity)
        .Add("nitroAddedSpeed", &Motorbike_Controller::nitroAddedSpeed)
        .Add("nitroTopSpeed", &Motorbike_Controller::nitroTopSpeed)
        .Add("nitroGroup", &Motorbike_Controller::nitroGroup)
        .Add("motorInput", &Motorbike_Controller::motorInput)
        .Add("brakeInput", &Motorbike_Controller::brakeInput)
        .Add("steerInput", &Motorbike_Controller::steerInput);
}

// Each entry is the speed at which its gear ends. With a top speed of 200 and five gears the bands
// are 0, 40, 80, 120 and 260: the last is replaced by the top speed plus 60, so the top gear does
// not run out at top speed. Zero or fewer gears give an empty list.
std::vector<float> Motorbike_Controller::GearBands(float top, int gears) {
    std::vector<float> bands(size_t(std::max(gears, 0)));
    for (int i = 0; i < gears; ++i) bands[size_t(i)] = top * float(i) / float(gears);
    if (!bands.empty()) bands.back() = top + 60;
    return bands;
}

float Motorbike_Controller::Dt() const { return GetWorld().time.DeltaTime(); }

// ---- set-up -------------------------------------------------------------------------------------------

void Motorbike_Controller::OnFirstFrame() {
    rigid = GetComponent<rl::Rigidbody>();
    if (rl::Rigidbody* body = rigid.Get()) {
        body->SetCenterOfMass(centerOfMass);
        // The body itself must not roll; LeanChassis tilts only the chassis object.
        body->constraints.freezeRotationZ = true;
        body->drag = 0.01f;
        body->angularDrag = 0;
        body->maxAngularVelocity = 2;
    }
    // Front before rear in both lists: WheelAllignment steers index 0, and WheelSpin lets the last
    // wheel decide about drifting.
    wheeltransformList = {frontWheelTransform, rearWheelTransform};
    wheelcolliderList = {frontWheelCollider, rearWheelCollider};
    wheelsComponent.clear();
    for (const auto& w : wheelcolliderList) {
        rl::WheelCollider* c = w.Get();
        WheelEmitter* e = c ? c->GetComponent<WheelEmitter>() : nullptr;
        // A wheel without an emitter still gets an empty entry, which keeps the indices in step
        // with wheelcolliderList.
        wheelsComponent.emplace_back(e ? dynamic_cast<rl::Component*>(e) : nullptr);
        if (e) {
            e->SetupWheelCollider(kWheelMass, kWheelSpring, kWheelDamper);
        } else if (c) {
            // No surface component on this wheel: the same set-up, done here.
            c->suspensionSpring.spring = kWheelSpring;
            c->suspensionSpring.damper = kWheelDamper;
            c->mass = kWheelMass;
            c->wheelDampingRate = 1;
        }
    }
    // At least two bands, so the gear index 1 and the band below it always exist.
    numberOfGears = std::max(numberOfGears, 2);
    gearSpeeds = GearBands(topSpeed, numberOfGears);
    // Band 0 ends at speed 0, so riding starts in gear 1, and ShiftGears never goes below it.
    currentGear = 1;
    if (rl::AudioSource* e = engineAudioSource.Get()) {
        e->clip = engineSound;
        e->loop = true;
        e->spatialBlend = 1;
        e->minDistance = 3;
        e->Play();
    }
    if (rl::AudioSource* n = nitroAudioSource.Get()) {
        n->clip = nitroSound;
        n->loop = true;
        n->spatialBlend = 1;
        n->minDistance = 3;
        n->Stop();
    }
    // Nitro overwrites topSpeed while it burns and restores it from this cache, so the cache must
    // be taken from the plain value.
    topspeedCache = speedLimit = topSpeed;
    nitroTopSpeed = topSpeed + nitroAddedSpeed;
    if (rl::SceneObject* g = brakelightGroup.Get()) g->SetActive(false);
    if (rl::SceneObject* g = nitroGroup.Get()) {
        // The group stays active with no emission of its own; Nitro emits the particles one at a
        // time.
        g->SetActive(true);
        for (rl::ParticleSystem* p : g->GetComponentsInChildren<rl::ParticleSystem>(true)) p->emissionRate = 0;
    }
    // In a race the start turns the controls on.
    if (controllable && RaceManager::instance) controllable = false;
    // Set last, because it lets OnUpdate and OnPhysicsStep use the lists and bands filled above.
    setUp_ = true;
}

// ---- every frame --------------------------------------------------------------------------------------

void Motorbike_Controller::OnUpdate() {
    if (!setUp_) return;
    // Gears and engine sound use the speed from the previous update, as the new one is measured
    // last.
    ShiftGears();
    WheelSpin();
    WheelAllignment();
    currentSpeed = CalculateSpeed();
}

float Motorbike_Controller::CalculateSpeed() {
    const rl::Rigidbody* body = rigid.Get();
    const float v = body ? body->Velocity().Magnitude() : 0;
    // Converts m/s to the chosen unit and rounds to a whole number: 20 m/s is 72 in km/h. Gear
    // changes and limits therefore work on whole speeds.
    currentSpeed = RoundHalfEven(v * SpeedFactor(_speedUnit));
    return std::fabs(currentSpeed);
}

// Velocity in the bike's own axes: z is positive when rolling forwards and negative when rolling
// backwards. Ride and Brake use that sign to tell the two apart.
rl::Vector3 Motorbike_Controller::CalculateVelocityDirection() const {
    const rl::Rigidbody* body = rigid.Get();
    return body ? GetTransform().InverseTransformDirection(body->Velocity()) : rl::Vector3{};
}

// Moves at most one gear up per call, so a sudden jump in speed is caught up over several updates.
// With bands 0, 40, 80, 120 and 260, gear 1 changes to 2 at 40, and gear 2 falls back to 1 below
// 40. Both tests use the same band edge, so a shift up is not undone by the line after it.
void Motorbike_Controller::ShiftGears() {
    const int last = int(gearSpeeds.size()) - 1;
    if (last >= 1) {
        const rl::WheelCollider* rear = rearWheelCollider.Get();
        currentGear = std::clamp(currentGear, 1, last);
        // The rear wheel must be turning forwards, so rolling backwards quickly does not shift up.
        // Without a rear wheel the gear can only fall.
        if (currentGear < last && currentSpeed >= gearSpeeds[size_t(currentGear)] && rear && rear->Rpm() > 0) ++currentGear;
        if (currentGear > 1 && currentSpeed < gearSpeeds[size_t(currentGear - 1)]) --currentGear;
    }
    EngineSound();
}

void Motorbike_Controller::EngineSound() {
    rl::AudioSource* e = engineAudioSource.Get();
    if (!e || currentGear < 0 || size_t(currentGear) >= gearSpeeds.size()) return;
    const float band = gearSpeeds[size_t(currentGear)];
    // Pitch runs from 1 at a standstill to 2 at the end of the band: speed 60 in a band ending at
    // 80 gives 1.75.
    const float pitch = (band > 0 ? currentSpeed / band : 0) + 1;
    // Pitch moves by at most 0.05 per call, so a shift at 40 from the band ending at 40 to the one
    // ending at 80 glides from 2 to 1.5 over ten calls instead of jumping.
    e->pitch = rl::Mathf::MoveTowards(e->pitch, pitch, 0.05f);
    e->volume = rl::Mathf::MoveTowards(e->volume, std::fabs(motorInput) + 0.75f, 0.05f);
}

void Motorbike_Controller::WheelSpin() {
    for (size_t i = 0; i < wheelcolliderList.size(); ++i) {
        const rl::WheelCollider* c = wheelcolliderList[i].Get();
        if (!c) continue;
        rl::WheelHit hit;
        const bool grounded = c->GetGroundHit(hit);
        // A wheel in the air counts as not slipping, which also ends its drift.
        const float forward = grounded ? std::fabs(hit.forwardSlip) : 0;
        const float sideways = grounded ? std::fabs(hit.sidewaysSlip) : 0;
        if (i < wheelsComponent.size())
            if (auto* e = dynamic_cast<WheelEmitter*>(wheelsComponent[i].Get()))
                e->SetShouldEmit(forward >= forwardSlipLimit || sideways >= sidewaySlipLimit);
        // The rear wheel comes last, so it decides.
        if (auto* drift = drift_.Get(Object())) drift->SetDrifting(sideways >= kDriftSlip);
    }
}

void Motorbike_Controller::WheelAllignment() {
    const float dt = Dt();
    for (size_t i = 0; i < wheelcolliderList.size() && i < wheeltransformList.size(); ++i) {
        const rl::WheelCollider* c = wheelcolliderList[i].Get();
        rl::SceneObject* visual = wheeltransformList[i].Get();
        if (!c || !visual) continue;
        // Turns per minute become degrees for this frame: 300 rpm is 5 turns a second, or 36
        // degrees in 0.02 s.
        visual->transform.Rotate({dt * c->Rpm() / 60 * 360, 0, 0});
        // Only the front wheel takes the steering angle; the rear one just rolls.
        if (i == 0) {
            const rl::Vector3 e = visual->transform.LocalEulerAngles();
            visual->transform.SetLocalEulerAngles({e.x, c->steerAngle - e.z, e.z});
        }
    }
    if (rl::SceneObject* bars = handlebars.Get())
        if (const rl::WheelCollider* front = frontWheelCollider.Get()) {
            // Bars mounted on the leaning chassis turn about its up axis, so they lean with the tank
            // and the rider's hands; the wheel collider itself stays upright.
            rl::SceneObject* frame = chassis.Get();
            // Only bars parented directly to the chassis count as mounted on it; any others follow
            // the front wheel collider.
            const bool onChassis = frame && bars->transform.Parent() == &frame->transform;
            const rl::Quaternion base = onChassis ? frame->transform.Rotation() : front->GetTransform().Rotation();
            // Set from the base each time rather than added to the current rotation, so the
            // steering angle does not accumulate.
            bars->transform.SetRotation(base * rl::Quaternion::Euler(0, front->steerAngle, 0));
        }
}

// ---- physics step -------------------------------------------------------------------------------------

void Motorbike_Controller::OnPhysicsStep() {
    if (!setUp_) return;
    // Ride chooses the speed limit that SpeedLimiter enforces next, so it has to come first. The
    // direction is saved last, and the next step's Ride and Brake read it.
    Ride();
    SpeedLimiter();
    WheelAllignment();
    ApplyDownforce();
    LeanChassis();
    velocityDir = CalculateVelocityDirection();
}

void Motorbike_Controller::Ride() {
    // With the controls off, no torque, steering or braking is written here, but the limiter,
    // downforce and lean still run in OnPhysicsStep.
    if (!controllable) return;
    rl::WheelCollider* rear = rearWheelCollider.Get();
    rl::WheelCollider* front = frontWheelCollider.Get();
    // In reverse the brake pedal acts as the throttle, with negative torque. Above the limit the
    // torque is left as it was, and SpeedLimiter clears it.
    if (rear && currentSpeed <= speedLimit) rear->motorTorque = reversing ? -(engineTorque * brakeInput) : engineTorque * motorInput;
    const float t = topSpeed > 0 ? currentSpeed / (3 * topSpeed) : 0;
    // The steering range narrows with speed. At top speed t is one third, so a maximum of 30
    // degrees shrinks to 25; the full halving would need three times the top speed.
    currentSteerAngle = rl::Mathf::Lerp(maxSteerAngle, maxSteerAngle / 2, t);
    if (front) front->steerAngle = std::clamp(currentSteerAngle * steerInput, -maxSteerAngle, maxSteerAngle);
    // Must follow the motor torque above: while braking it sets the rear torque to 0, which the
    // throttle would otherwise overwrite.
    Brake();
    SteerHelper();
    Traction();
    // Holding the brake first stops the bike, then backs it up once forward speed is at most 0.01
    // m/s. Releasing the brake, or rolling forwards again, ends reversing. The limit is rewritten
    // every step, which is also how a top speed changed by Nitro reaches it, one step later.
    if (brakeInput > 0 && velocityDir.z <= 0.01f) {
        reversing = true;
        speedLimit = kReverseLimit;
    } else {
        reversing = false;
        speedLimit = topSpeed;
    }
    rl::Rigidbody* body = rigid.Get();
    // An extra push on top of the wheel torque, given only on the throttle and below the limit
    // just chosen.
    if (body && speedLimit > currentSpeed && motorInput > 0) body->AddForce(GetTransform().Forward() * boost);
    if (enableSlipstream) Slipstream();
    if (enableNitro) Nitro();
}

void Motorbike_Controller::Brake() {
    rl::WheelCollider* rear = rearWheelCollider.Get();
    rl::WheelCollider* front = frontWheelCollider.Get();
    rl::Rigidbody* body = rigid.Get();
    const rl::Vector3 forward = GetTransform().Forward();
    // While reversing, the brake input is already driving the bike backwards, so the other branch
    // releases the wheel brakes instead.
    if (!reversing && brakeInput > 0) {
        if (body) body->AddForce(-forward * brakeForce);
        if (rear) {
            rear->brakeTorque = brakeInput * brakeTorque;
            rear->motorTorque = 0;
        }
    } else {
        if (rear) rear->brakeTorque = 0;
        if (front) front->brakeTorque = 0;
    }
    // Coasting drag acts against the direction of travel: backwards when rolling forwards,
    // forwards otherwise. The speed floor keeps this constant force from pushing a nearly
    // stationary bike back and forth.
    if (body && motorInput == 0 && brakeInput == 0 && body->Velocity().Magnitude() > kCoastSpeed)
        body->AddForce(forward * (velocityDir.z >= 0.01f ? -kCoastForce : kCoastForce));
    if (rl::SceneObject* g = brakelightGroup.Get()) g->SetActive(motorInput < 0);
}

void Motorbike_Controller::SteerHelper() {
    const rl::WheelCollider* front = frontWheelCollider.Get();
    const rl::WheelCollider* rear = rearWheelCollider.Get();
    rl::Rigidbody* body = rigid.Get();
    // Leaving here keeps the old heading, so after a jump the next comparison covers the whole
    // turn made in the air.
    if (!front || !rear || !body || !front->IsGrounded() || !rear->IsGrounded()) return;
    const float heading = GetTransform().Rotation().EulerY();
    // Turns the velocity along with the bike, by the steerHelper share of the heading change: from
    // 90 to 92 degrees with a helper of 0.5, the velocity turns 1 degree. A change of 10 degrees
    // or more, as after a spin in the air or when the angle wraps round, is skipped, and the
    // heading is only recorded.
    if (std::fabs(currentRotation - heading) < 10) {
        const rl::Quaternion turn = rl::Quaternion::AngleAxis((heading - currentRotation) * steerHelper, rl::Vector3::Up());
        body->SetVelocity(turn * body->Velocity());
    }
    currentRotation = heading;
}

void Motorbike_Controller::Traction() {
    // Assigned rather than added, so calling it every step does not build up; a traction of 0
    // gives a stiffness of 1.
    if (rl::WheelCollider* rear = rearWheelCollider.Get()) rear->sidewaysFriction.stiffness = 1 + traction;
}

void Motorbike_Controller::SpeedLimiter() {
    rl::Rigidbody* body = rigid.Get();
    if (!body || currentSpeed <= speedLimit) return;
    // Keeps the direction and cuts only the size. The limit is in display units, so it is divided
    // back to m/s: 180 km/h becomes 50.
    body->SetVelocity(body->Velocity().Normalized() * (speedLimit / SpeedFactor(_speedUnit)));
    if (rl::WheelCollider* rear = rearWheelCollider.Get()) rear->motorTorque = 0;
}

void Motorbike_Controller::ApplyDownforce() {
    // Presses along the bike's own down axis and grows in proportion to speed, so it vanishes at
    // rest.
    if (rl::Rigidbody* body = rigid.Get()) body->AddForce(-GetTransform().Up() * downforce * body->Velocity().Magnitude());
}

void Motorbike_Controller::LeanChassis() {
    rl::SceneObject* c = chassis.Get();
    rl::Rigidbody* body = rigid.Get();
    if (!c || !body) return;
    // During replay playback, and for a ghost that is playing, the chassis angle is left alone so
    // that this code does not overwrite it.
    if (ReplayManager* replay = ReplayManager::instance; replay && replay->replayState == ReplayState::Playing) return;
    if (const GhostVehicle* ghost = ghost_.Get(Object()); ghost && ghost->play) return;
    const rl::Transform& me = GetTransform();
    const float yawRate = me.InverseTransformDirection(body->AngularVelocity()).y;
    // Flips the sign for travel in reverse, so the lean goes the other way for the same yaw.
    const float s = me.InverseTransformDirection(body->Velocity()).z > 0 ? -1.0f : 1.0f;
    // Moves part of the way to the target each step. Going forwards with leanAmount 30 and a yaw
    // rate of 0.5 the target is -15; with a damping of 5 and 0.02 s a tenth of the gap closes, so
    // a lean of 0 becomes -1.5.
    lean = rl::Mathf::Lerp(lean, leanAmount * s * yawRate, Dt() * leanDamping);
    lean = std::clamp(lean, -maxLeanAngle, maxLeanAngle);
    // Keeps the chassis's own yaw but resets its pitch to 0.
    c->transform.SetLocalEulerAngles({0, c->transform.LocalEulerAngles().y, lean});
    // Only a body that has rolled is turned back: writing the body moves it to where the physics
    // last had it, which would undo a teleport of the object (a respawn) made since.
    const rl::Vector3 e = body->Rotation().EulerAngles();
    if (std::fabs(rl::Mathf::DeltaAngle(e.z, 0)) > 1e-3f) body->SetRotation(rl::Quaternion::Euler(e.x, e.y, 0));
    const rl::Vector3 scale = me.LocalScale();
    // The offset is scaled with the object, so a y of -0.5 at scale 2 becomes -1. It is written to
    // the body only when it differs.
    const rl::Vector3 com{centerOfMass.x * scale.x, centerOfMass.y * scale.y, centerOfMass.z * scale.z};
    if ((body->CenterOfMass() - com).Magnitude() > 1e-5f) body->SetCenterOfMass(com);
}

void Motorbike_Controller::Slipstream() {
    rl::Rigidbody* body = rigid.Get();
    // Only a rider on the gas above the slipstream speed is drawn along: nobody else needs the ray.
    if (!body || !(currentSpeed > kSlipstreamSpeed && motorInput > 0)) return;
    const rl::Transform& me = GetTransform();
    rl::RaycastHit hit;
    // The ray starts slipstreamRayHeight above the bike's position and looks straight ahead;
    // nothing within its length means no pull.
    if (!rl::Physics::RaycastOutside(me, me.Position() + me.Up() * slipstreamRayHeight, me.Forward(), hit, slipstreamRayLength))
        return;
    rl::SceneObject* other = hit.object.Get();
    if (!other || other->Layer() == rl::LayerMask::NameToLayer("IgnoreCollision")) return;
    // Only something whose root object carries Statistics gives a tow, so scenery ahead does not.
    if (!other->transform.Root().Object().GetComponent<Statistics>()) return;
    body->AddForce(me.Forward() * slipstreamStrength, rl::ForceMode::Acceleration);
}

void Motorbike_Controller::Nitro() {
    const float dt = Dt();
    rl::AudioSource* sound = nitroAudioSource.Get();
    // Eases rather than jumps: at 0.02 s each call closes 4 percent of the gap.
    auto ease = [dt](float from, float to) { return rl::Mathf::Lerp(from, to, 2 * dt); };
    // Needs the nitro held, something left in the tank and the throttle open. If any of these
    // fails, the other branch fades the sound and restores the top speed.
    if (usingNitro && nitroCapacity > 0 && motorInput > 0) {
        topSpeed = nitroTopSpeed;
        // A full tank is 1, so a depletion rate of 0.25 empties it in 4 seconds; the value stops
        // at 0.
        nitroCapacity = rl::Mathf::MoveTowards(nitroCapacity, 0, nitroDepletionRate * dt);
        if (rl::Rigidbody* body = rigid.Get()) body->AddForce(GetTransform().Forward() * nitroStrength, rl::ForceMode::Acceleration);
        if (sound) {
            if (!sound->IsPlaying()) sound->Play();
            sound->volume = ease(sound->volume, 1);
            sound->pitch = ease(sound->pitch, 1.5f);
        }
        if (rl::SceneObject* g = nitroGroup.Get())
            for (rl::ParticleSystem* p : g->GetComponentsInChildren<rl::ParticleSystem>()) p->Emit(1);
    } else {
        if (sound) {
            sound->volume = ease(sound->volume, 0);
            sound->pitch = ease(sound->pitch, 1);
        }
        topSpeed = topspeedCache;
        // Refilling waits until the nitro is released: holding it on an empty tank, or without
        // throttle, regains nothing.
        if (!usingNitro && nitroRegenerationRate > 0)
            nitroCapacity = rl::Mathf::MoveTowards(nitroCapacity, 1, nitroRegenerationRate * dt);
    }
}

// ---- contacts -----------------------------------------------------------------------------------------

void Motorbike_Controller::OnCollisionEnter(const rl::Collision& c) {
    // Light knocks, under 5 in relative velocity, make no sound.
    if (c.relativeVelocity.Magnitude() < 5) return;
    SoundManager* sound = SoundManager::instance;
    if (!sound || crashSounds.empty()) return;
    // Loudness follows the bike's displayed speed, not the force of the impact: 5 or less is
    // silent, 52.5 is half and 100 or more is full.
    const float volume = rl::Mathf::InverseLerp(5, 100, currentSpeed);
    for (const rl::ContactPoint& p : c.contacts) {
        // Each contact point draws its own random clip. The empty check above matters here,
        // because an empty list has no valid index.
        const auto& clip = crashSounds[size_t(rl::Random::Range(0, int(crashSounds.size())))];
        sound->PlayClip(clip, p.point, volume, 3);
    }
}

}  // namespace Pelotan
