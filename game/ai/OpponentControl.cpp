#include "game/ai/OpponentControl.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/math/Noise.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/ai/Brakezone.h"
#include "game/race/ProgressTracker.h"
#include "game/race/RaceManager.h"
#include "game/race/Statistics.h"
#include "game/race/WaypointCircuit.h"
#include "game/vehicle/controlHub.h"
#include "game/vehicle/Motorbike_Controller.h"

namespace Pelotan {

namespace {
constexpr float kStuckSpeed = 3;       // km/h
constexpr float kReverseAfter = 3;     // s stuck before backing off
constexpr float kReverseFor = 3;       // s of backing off
constexpr float kRespawnIgnoreTime = 3;
// Easy rides every stretch, bends included, at this share of the wanted speed: the throttle gain
// and wander alone hardly slow a rider whose laps are set by the bends.
constexpr float kEasyPace = 0.94f;
// km/h either side of the wanted speed an on/off throttle swings in; beyond the wider one it brakes.
constexpr float kOnOffBand = 1.5f;
constexpr float kOnOffBrakeBand = 4;
// Seconds the pedals take to follow the driver's demand (the time constant of the lag).
constexpr float kPedalLag = 0.2f;
// Seconds the arcade bike's swerve from a racer alongside takes to ease in and out.
constexpr float kSwerveEase = 0.3f;
}  // namespace

void OpponentControl::Describe(rl::FieldTable<OpponentControl>& f) {
    f.Add("difficulty", &OpponentControl::difficulty)
        .Add("aiState", &OpponentControl::aiState)
        .Add("stats", &OpponentControl::stats)
        .Add("accelerationSensitivity", &OpponentControl::accelerationSensitivity)
        .Add("accelerationWander", &OpponentControl::accelerationWander)
        .Add("accelerationFluctationRate", &OpponentControl::accelerationFluctationRate)
        .Add("brakeSensitivity", &OpponentControl::brakeSensitivity)
        .Add("steerSensitivity", &OpponentControl::steerSensitivity)
        .Add("avoidanceSensitivity", &OpponentControl::avoidanceSensitivity)
        .Add("maxWanderDistance", &OpponentControl::maxWanderDistance)
        .Add("wanderRate", &OpponentControl::wanderRate)
        .Add("cautionSpeed", &OpponentControl::cautionSpeed)
        .Add("overtakeStrength", &OpponentControl::overtakeStrength)
        .Add("nitroProbability", &OpponentControl::nitroProbability)
        .Add("cautionAngle", &OpponentControl::cautionAngle)
        .Add("cautionAmount", &OpponentControl::cautionAmount)
        .Add("maxOvertakeTime", &OpponentControl::maxOvertakeTime)
        .Add("randomBehaviour", &OpponentControl::randomBehaviour)
        .Add("forwardDistance", &OpponentControl::forwardDistance)
        .Add("forwardLateralDistance", &OpponentControl::forwardLateralDistance)
        .Add("sidewayDistance", &OpponentControl::sidewayDistance)
        .Add("angleDistance", &OpponentControl::angleDistance)
        .Add("sensorHeight", &OpponentControl::sensorHeight)
        .Add("respawnTime", &OpponentControl::respawnTime)
        .Add("target", &OpponentControl::target)
        .Add("overtakeTarget", &OpponentControl::overtakeTarget)
        .Add("offsetTargetPos", &OpponentControl::offsetTargetPos)
        .Add("steerVector", &OpponentControl::steerVector)
        .Add("lastStuckPos", &OpponentControl::lastStuckPos)
        .Add("newSteer", &OpponentControl::newSteer)
        .Add("avoidanceSteer", &OpponentControl::avoidanceSteer)
        .Add("avoidOffset", &OpponentControl::avoidOffset)
        .Add("randomValue", &OpponentControl::randomValue)
        .Add("requiredSpeed", &OpponentControl::requiredSpeed)
        .Add("aproachingAngle", &OpponentControl::aproachingAngle)
        .Add("spinningAngle", &OpponentControl::spinningAngle)
        .Add("cautionRequired", &OpponentControl::cautionRequired)
        .Add("throttleSensitvity", &OpponentControl::throttleSensitvity)
        .Add("throttle", &OpponentControl::throttle)
        .Add("targetAngle", &OpponentControl::targetAngle)
        .Add("stuckTimer", &OpponentControl::stuckTimer)
        .Add("reverseTimer", &OpponentControl::reverseTimer)
        .Add("topSpeed", &OpponentControl::topSpeed)
        .Add("currentSpeed", &OpponentControl::currentSpeed)
        .Add("brakeSpeed", &OpponentControl::brakeSpeed)
        .Add("overtakeCounter", &OpponentControl::overtakeCounter)
        .Add("overtakeNow", &OpponentControl::overtakeNow)
        .Add("reverse", &OpponentControl::reverse)
        .Add("somethingFront", &OpponentControl::somethingFront)
        .Add("somethingLeft", &OpponentControl::somethingLeft)
        .Add("somethingRight", &OpponentControl::somethingRight)
        .Add("brakezone", &OpponentControl::brakezone)
        .Add("myVehicle", &OpponentControl::myVehicle)
        .Add("bendGrip", &OpponentControl::bendGrip)
        .Add("bendBrake", &OpponentControl::bendBrake)
        .Add("paceShare", &OpponentControl::paceShare)
        .Add("bendSpeed", &OpponentControl::bendSpeed)
        .Add("spinYawOnly", &OpponentControl::spinYawOnly)
        .Add("leanHold", &OpponentControl::leanHold)
        .Add("lean", &OpponentControl::lean)
        .Add("slideBends", &OpponentControl::slideBends);
}

// ---- life cycle ---------------------------------------------------------------------------------

void OpponentControl::OnCreate() {
    stats = GetComponent<Statistics>();
    myVehicle = GetComponent<controlHub>();
    randomValue = rl::Random::Range(0.0f, 100.0f);
}

void OpponentControl::OnFirstFrame() {
    SetDifficulty(difficulty);
    arcadeBike_ = GetComponent<Motorbike_Controller>() != nullptr;
    // A Drift race is scored on slides, not on time.
    if (RaceManager::instance && RaceManager::instance->_raceType == RaceType::Drift) slideBends = true;
    ScheduleRepeating([this] { Sensors(); }, 1, 0.1f);
}

void OpponentControl::SetDifficulty(AiDifficulty _difficulty) {
    switch (_difficulty) {
    case AiDifficulty::Custom:
        return;
    case AiDifficulty::Easy:
        accelerationSensitivity = 0.5f;
        brakeSensitivity = 0.5f;
        accelerationWander = rl::Random::Range(0.5f, 0.75f);
        nitroProbability = rl::Random::Range(0.0f, 0.25f);
        paceShare = kEasyPace;
        break;
    case AiDifficulty::Meduim:
        accelerationSensitivity = 0.8f;
        brakeSensitivity = 0.8f;
        accelerationWander = rl::Random::Range(0.1f, 0.25f);
        nitroProbability = rl::Random::Range(0.25f, 0.75f);
        paceShare = 1;
        break;
    case AiDifficulty::Hard:
        accelerationSensitivity = 1;
        brakeSensitivity = 1;
        accelerationWander = 0;
        nitroProbability = rl::Random::Range(0.5f, 1.0f);
        paceShare = 1;
        break;
    }
    difficulty = _difficulty;
}

// ---- every frame: stuck detection and the hub's flags ---------------------------------------------

void OpponentControl::OnUpdate() {
    CheckIfStuck();
    controlHub* hub = myVehicle.Get();
    if (hub && hub->respawn) RespawnRacer();
    if (hub) hub->reverse = reverse;
}

bool OpponentControl::InRace() const {
    const Statistics* s = stats.Get();
    return s && RaceManager::instance && RaceManager::instance->raceStarted && !s->finishedRace && !s->knockedOut;
}

void OpponentControl::CheckIfStuck() {
    if (!InRace()) return;
    if (currentSpeed <= kStuckSpeed) {
        stuckTimer += GetTime().DeltaTime();
        if (stuckTimer >= kReverseAfter && !reverse && somethingFront) Reverse();
    } else {
        stuckTimer = 0;
    }
    if (stuckTimer >= respawnTime) RespawnRacer();
}

void OpponentControl::RespawnRacer() {
    stuckTimer = 0;
    Statistics* s = stats.Get();
    if (RaceManager::instance && s) RaceManager::instance->RespawnRacer(&Object(), s->lastPassedNode.Get(), kRespawnIgnoreTime);
}

rl::Routine OpponentControl::Reverse() {
    reverse = true;
    while (reverseTimer < kReverseFor) {
        reverseTimer += GetTime().DeltaTime();
        co_await rl::NextFrame{};
    }
    reverse = false;
    reverseTimer = 0;
}

// ---- every physics step: driving --------------------------------------------------------------------

void OpponentControl::OnPhysicsStep() {
    Statistics* s = stats.Get();
    if (!s) return;
    if (controlHub* hub = myVehicle.Get()) {
        currentSpeed = hub->currentSpeed;
        // A driver planning its bends brakes for them itself; a zone's fixed ceiling from its first
        // metre would only add a late full stop before every bend.
        const bool zoneHolds = brakezone && !(bendGrip > 0);
        topSpeed = (zoneHolds || s->knockedOut) ? brakeSpeed : hub->topSpeed;
    }
    NavigateAI();
}

void OpponentControl::NavigateAI() {
    Statistics* s = stats.Get();
    if (!s) return;
    target = s->target.Get();
    rl::SceneObject* routeTarget = target.Get();
    if (!routeTarget) return;
    rl::Transform& me = GetTransform();
    const rl::Transform& aim = routeTarget->transform;
    const double now = GetTime().Now();

    aproachingAngle = rl::Vector3::Angle(aim.Forward(), me.Forward());
    const rl::Rigidbody* body = body_.Get(Object());
    const rl::Vector3 spin = body ? body->AngularVelocity() : rl::Vector3{};
    spinningAngle = (spinYawOnly ? std::abs(spin.y) : spin.Magnitude()) * cautionAmount;
    cautionRequired = rl::Mathf::Clamp(std::max(spinningAngle, aproachingAngle) / cautionAngle, 0.0f, 1.0f);
    requiredSpeed = topSpeed + (topSpeed * cautionSpeed - topSpeed) * cautionRequired;
    requiredSpeed = std::min(requiredSpeed, BendLimit()) * paceShare;
    if (slideBends) requiredSpeed = std::min(requiredSpeed, SlideRiding::kTopSpeed);

    float offset = avoidOffset;
    if (aiState != AiState::Overtaking && slideBends) offset = SlideRiding::AimOffset(BendSide(aim), float(now), randomValue);
    else if (aiState != AiState::Overtaking)
        offset = maxWanderDistance * (2 * rl::PerlinNoise(float(now * wanderRate), randomValue) - 1);
    offsetTargetPos = aim.Position() + aim.Right() * offset;

    throttleSensitvity = requiredSpeed < currentSpeed ? brakeSensitivity : accelerationSensitivity;
    throttle = rl::Mathf::Clamp((requiredSpeed - currentSpeed) * throttleSensitvity, -1.0f, 1.0f);
    if (arcadeBike_ && !slideBends) throttle = HoldSpeedOnOff(throttle);
    else if (!slideBends) throttle = PedalLag(throttle);
    const float fluctuation = rl::PerlinNoise(float(now * accelerationFluctationRate), randomValue);
    throttle *= (1 - accelerationWander) + fluctuation * accelerationWander;

    steerVector = me.InverseTransformPoint(offsetTargetPos);
    targetAngle = std::atan2(steerVector.x, steerVector.z) * rl::Mathf::Rad2Deg;
    newSteer = rl::Mathf::Clamp(targetAngle * steerSensitivity + Balance(), -1.0f, 1.0f) * rl::Mathf::Sign(currentSpeed);
    if (slideBends) {
        SlideRiding::Reading r;
        const rl::Vector3 v = body ? me.InverseTransformDirection(body->Velocity()) : rl::Vector3{};
        r.travelAngle = v.z > 0.5f ? std::atan2(v.x, v.z) * rl::Mathf::Rad2Deg : 0.0f;
        r.speed = currentSpeed;
        r.wanted = requiredSpeed;
        r.lineOffset = LineOffset();
        r.heading = HeadingOffRoute();
        r.reversing = reverse;
        r.dt = GetTime().DeltaTime();
        slide_.Ride(r, throttle, newSteer);
    }

    FeedInput(throttle, throttle, newSteer);
}

float OpponentControl::PedalLag(float demand) {
    // The rider's hand and foot take a moment over the pedals. Straight through, the speed hold
    // flips between gas and brake every few steps around the wanted speed: the bike pitches, and
    // the engine note and the brake lamp stutter.
    const float dt = GetTime().fixedDelta;  // one physics step a call
    if (dt > 0) pedals_ += (demand - pedals_) * (1 - std::exp(-dt / kPedalLag));
    return pedals_;
}

float OpponentControl::HoldSpeedOnOff(float demand) {
    // The framework's bike pushes its whole boost for any throttle and brakes hard for any brake,
    // so a demand that only just crosses zero flips it between the two every few steps (a flashing
    // brake lamp, an engine note that stutters). Near the wanted speed it holds the gas until the
    // band above, then coasts until the band below; it brakes only beyond the wider band.
    const float error = requiredSpeed - currentSpeed;
    if (error >= kOnOffBand) coasting_ = false;
    else if (error <= -kOnOffBand) coasting_ = true;
    if (error <= -kOnOffBrakeBand) return demand;
    return coasting_ ? 0.0f : 1.0f;
}

float OpponentControl::Balance() {
    const rl::Transform& me = GetTransform();
    lean = me.Rotation().EulerZ();
    if (lean > 180) lean -= 360;
    // The framework's bike keeps its body upright and turns as its bars point (its chassis leans
    // only for show): steering to hold a lean it never has would swing it from side to side.
    if (leanHold == 0 || arcadeBike_) return 0;
    // The lean the bend being steered needs: the curve through the steering point, at this speed.
    const float v = currentSpeed / 3.6f;
    const float reach = std::max(1.0f, std::hypot(steerVector.x, steerVector.z));
    const float curvature = 2 * std::sin(targetAngle * rl::Mathf::Deg2Rad) / reach;
    const float wanted = -std::atan(v * v * curvature / 9.81f) * rl::Mathf::Rad2Deg;
    // The lean follows the tyres' sideways pull and swings on from there: steering towards a side
    // swings the bike over to it. Steering away from a lean beyond the bend's need damps the swing
    // (positive lean is to the left, positive steering to the right).
    return leanHold * (lean - wanted);
}

float OpponentControl::LineOffset() {
    auto* progress = progress_.Get(Object());
    WaypointCircuit* route = progress ? progress->circuit.Get() : nullptr;
    if (!route) return 0;
    const RoutePoint here = route->GetRoutePoint(float(progress->progressDistance));
    const rl::Vector3 right = rl::Vector3::Cross(rl::Vector3::Up(), here.direction).Normalized();
    return rl::Vector3::Dot(GetTransform().Position() - here.position, right);
}

float OpponentControl::HeadingOffRoute() {
    auto* progress = progress_.Get(Object());
    WaypointCircuit* route = progress ? progress->circuit.Get() : nullptr;
    if (!route) return 0;
    const rl::Vector3 dir = route->GetRoutePoint(float(progress->progressDistance)).direction;
    const rl::Vector3 right = rl::Vector3::Cross(rl::Vector3::Up(), dir).Normalized();
    const rl::Vector3 fwd = GetTransform().Forward();
    return std::atan2(rl::Vector3::Dot(fwd, right), rl::Vector3::Dot(fwd, dir)) * rl::Mathf::Rad2Deg;
}

float OpponentControl::BendSide(const rl::Transform& aim) {
    auto* progress = progress_.Get(Object());
    WaypointCircuit* route = progress ? progress->circuit.Get() : nullptr;
    if (!route) return 0;
    const rl::Vector3 ahead = route->GetRoutePoint(float(progress->progressDistance) + SlideRiding::kLookAhead).direction;
    const rl::Vector3 now = aim.Forward();
    if (rl::Vector3::Angle({now.x, 0, now.z}, {ahead.x, 0, ahead.z}) < SlideRiding::kBendTurn) return 0;
    return rl::Vector3::Cross(now, ahead).y > 0 ? 1.0f : -1.0f;
}

float OpponentControl::BendLimit() {
    bendSpeed = 0;
    if (!(bendGrip > 0) || !(bendBrake > 0)) return INFINITY;
    auto* progress = progress_.Get(Object());
    WaypointCircuit* route = progress ? progress->circuit.Get() : nullptr;
    if (!route) return INFINITY;
    if (route != planRoute_) {
        plan_.Build(*route);
        planRoute_ = route;
    }
    if (plan_.Empty()) return INFINITY;
    // Look as far ahead as stopping from the top speed takes.
    const float top = topSpeed / 3.6f;
    const float reach = std::clamp(top * top / (2 * bendBrake), 20.0f, 600.0f);
    bendSpeed = plan_.SpeedAt(progress->progressDistance, bendGrip, bendBrake, reach) * 3.6f;
    return bendSpeed;
}

void OpponentControl::FeedInput(float motor, float brake, float steer) {
    if (reverse) {
        motor = 0;
        brake = 1;
        steer = -steer;
    } else {
        motor = rl::Mathf::Clamp(motor, 0.0f, 1.0f);
        brake = -rl::Mathf::Clamp(brake, -1.0f, 0.0f);
    }
    float swerve = 2 * avoidanceSteer;
    if (arcadeBike_) {
        // The arcade bike turns at once as far as its bars point: a swerve that came and went
        // with each sensor sweep would throw it from side to side. It eases in and out instead (one
        // physics step a call).
        const float dt = GetTime().fixedDelta;
        if (dt > 0) easedSwerve_ += (swerve - easedSwerve_) * (1 - std::exp(-dt / kSwerveEase));
        swerve = easedSwerve_;
    }
    // A framework-driven bike takes the three inputs directly (its hub link would pass the same on).
    if (auto* bike = bike_.Get(Object())) {
        bike->motorInput = motor;
        bike->brakeInput = brake;
        bike->steerInput = rl::Mathf::Clamp(steer + swerve, -1.0f, 1.0f);
    }
    controlHub* hub = myVehicle.Get();
    if (!hub) return;
    hub->gas = motor > 0 ? motor / kPedalScale : 0;
    hub->thang = brake > 0 ? brake * kPedalScale : 0;
    hub->bocdau = false;
    hub->bocduoi = false;
    hub->Horizontal = steer + swerve;
}

// ---- sensors --------------------------------------------------------------------------------------------

bool OpponentControl::IsRacer(rl::SceneObject* hit) {
    if (!hit || hit->Layer() == rl::LayerMask::NameToLayer("IgnoreCollision")) return false;
    return hit->transform.Root().Object().GetComponent<Statistics>() != nullptr;
}

void OpponentControl::Sensors() {
    avoidanceSteer = 0;
    somethingFront = somethingLeft = somethingRight = false;
    const rl::Transform& me = GetTransform();
    const rl::Vector3 up = me.Up();
    const rl::Vector3 forward = me.Forward();
    const rl::Vector3 right = me.Right();
    const rl::Vector3 origin = me.Position() + up * sensorHeight;
    const float swerve = 0.5f * avoidanceSensitivity;

    // Nearest hit outside this racer's own hierarchy; hitObject is null when the collider has none.
    rl::SceneObject* hitObject = nullptr;
    const rl::Transform& ownRoot = GetTransform().Root();
    auto cast = [&](const rl::Vector3& from, const rl::Vector3& dir, float length) {
        rl::RaycastHit h;
        if (!rl::Physics::RaycastOutside(ownRoot, from, dir, h, length)) return false;
        hitObject = h.object.Get();
        return true;
    };
    auto turned = [&](float degrees) { return rl::Quaternion::AngleAxis(degrees, up) * forward; };

    if (cast(origin, forward, forwardDistance)) {
        somethingFront = true;
        if (IsRacer(hitObject)) StartOvertake(hitObject);
    }
    // The side rays ahead only tell whether something is in front: not asked once that is known.
    if (!somethingFront && cast(origin + right * forwardLateralDistance, forward, forwardDistance)) somethingFront = true;
    if (!somethingFront && cast(origin - right * forwardLateralDistance, forward, forwardDistance)) somethingFront = true;
    if (cast(origin, turned(30), angleDistance)) {
        somethingRight = true;
        if (IsRacer(hitObject)) avoidanceSteer = -swerve;
    }
    if (cast(origin, turned(-30), angleDistance)) {
        somethingLeft = true;
        if (IsRacer(hitObject)) avoidanceSteer = swerve;
    }
    if (cast(origin, turned(90), sidewayDistance)) {
        somethingRight = true;
        if (IsRacer(hitObject)) avoidanceSteer = -swerve;
    }
    if (cast(origin, turned(-90), sidewayDistance)) {
        somethingLeft = true;
        if (IsRacer(hitObject)) avoidanceSteer = swerve;
    }
}

// ---- overtaking -------------------------------------------------------------------------------------------

void OpponentControl::StartOvertake(rl::SceneObject* other) {
    overtakeTarget = other;
    if (aiState != AiState::Overtaking) AttemptOvertake();
}

rl::Routine OpponentControl::AttemptOvertake() {
    aiState = AiState::Overtaking;
    overtakeNow = true;
    while (overtakeNow) {
        overtakeCounter += GetTime().DeltaTime();
        if (overtakeCounter > maxOvertakeTime) {
            overtakeNow = false;
            EndOvertake();
            break;
        }
        const rl::Transform& me = GetTransform();
        if (rl::SceneObject* other = overtakeTarget.Get()) {
            const rl::Vector3 local = me.InverseTransformPoint(other->transform.Position());
            // Pass on the left of a racer ahead-right or dead ahead, on the right of one ahead-left.
            avoidOffset = -overtakeStrength * rl::Mathf::Sign(std::atan2(local.x, local.z));
            const rl::Vector3 toOther = other->transform.Position() - me.Position();
            const float distance = PositionDifference(me.Position(), other->transform.Position());
            const bool behind = rl::Vector3::Angle(me.Forward(), toOther) > 90;
            if ((behind && distance > 5) || distance > 20) {
                overtakeNow = false;
                EndOvertake();
                break;
            }
        }
        co_await rl::NextFrame{};
    }
}

void OpponentControl::EndOvertake() {
    aiState = AiState::FollowingPath;
    overtakeCounter = 0;
}

float OpponentControl::PositionDifference(const rl::Vector3& a, const rl::Vector3& b) {
    return rl::Vector3::Distance(a, b);
}

// ---- contacts and zones ------------------------------------------------------------------------------------

void OpponentControl::OnCollisionEnter(const rl::Collision& collision) {
    rl::SceneObject* other = collision.sceneObject.Get();
    if (!other || !other->transform.Root().Object().GetComponent<Statistics>()) return;
    const rl::Vector3 toOther = other->transform.Position() - GetTransform().Position();
    if (rl::Vector3::Angle(GetTransform().Forward(), toOther) < 90) StartOvertake(other);
}

void OpponentControl::OnTriggerEnter(rl::Collider& other) {
    if (!other.Object().CompareTag("NitroTrigger")) return;
    if (rl::Random::Value() <= nitroProbability) UseNitro(1);
}

void OpponentControl::OnTriggerStay(rl::Collider& other) {
    if (auto* zone = other.GetComponent<Brakezone>()) {
        brakezone = true;
        brakeSpeed = zone->targetSpeed;
    }
}

void OpponentControl::OnTriggerExit(rl::Collider& other) {
    if (other.GetComponent<Brakezone>()) brakezone = false;
}

rl::Routine OpponentControl::UseNitro(float time) {
    // Only the framework's bike has nitro; the bike physics has no boost to draw.
    auto* bike = GetComponent<Motorbike_Controller>();
    if (!bike || !bike->enableNitro) co_return;
    bike->usingNitro = true;
    co_await rl::WaitSeconds{time};
    if (auto* still = GetComponent<Motorbike_Controller>()) still->usingNitro = false;
}

}  // namespace Pelotan
