#pragma once
#include "engine/core/CachedComponent.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector3.h"
#include "game/ai/AiDifficulty.h"
#include "game/ai/AiState.h"
#include "game/ai/BendSpeedPlan.h"
#include "game/ai/SlideRiding.h"

namespace rl {
class Rigidbody;
}

namespace Pelotan {

class Statistics;
class controlHub;
class WaypointCircuit;
class ProgressTracker;
class Motorbike_Controller;

// The computer racer's driver: steers at the route target with a wandering side offset, slows for
// bends and spins, feels ahead and aside with rays, overtakes, backs off when stuck, asks for a
// respawn when it stays stuck, and obeys brake zones. It reaches the bike only through the hub.
class OpponentControl : public rl::Component {
    RL_COMPONENT(OpponentControl)
public:
    AiDifficulty difficulty = AiDifficulty::Meduim;
    AiState aiState = AiState::FollowingPath;
    rl::Ref<Statistics> stats;
    float accelerationSensitivity = 0.8f;
    float accelerationWander = 0.12f;
    float accelerationFluctationRate = 0.5f;
    float brakeSensitivity = 1;
    float steerSensitivity = 0.09f;
    float avoidanceSensitivity = 0.182f;
    float maxWanderDistance = 12.7f;
    float wanderRate = 0.185f;
    float cautionSpeed = 0.111f;
    float overtakeStrength = 1.5f;
    float nitroProbability = 0.5f;
    float cautionAngle = 30;
    float cautionAmount = 40;
    float maxOvertakeTime = 5;
    bool randomBehaviour = false;
    float forwardDistance = 18;
    float forwardLateralDistance = 0.6f;
    float sidewayDistance = 0.2f;
    float angleDistance = 9;
    float sensorHeight = 0;
    float respawnTime = 5;
    rl::Ref<rl::SceneObject> target;
    rl::Ref<rl::SceneObject> overtakeTarget;
    rl::Vector3 offsetTargetPos;
    rl::Vector3 steerVector;
    rl::Vector3 lastStuckPos;
    float newSteer = 0;
    float avoidanceSteer = 0;
    float avoidOffset = 0;
    float randomValue = 0;
    float requiredSpeed = 0;
    float aproachingAngle = 0;
    float spinningAngle = 0;
    float cautionRequired = 0;
    float throttleSensitvity = 0;
    float throttle = 0;
    float targetAngle = 0;
    float stuckTimer = 0;
    float reverseTimer = 0;
    float topSpeed = 0;
    float currentSpeed = 0;
    float brakeSpeed = 50;
    float overtakeCounter = 0;
    bool overtakeNow = false;
    bool reverse = false;
    bool somethingFront = false;
    bool somethingLeft = false;
    bool somethingRight = false;
    bool brakezone = false;
    rl::Ref<controlHub> myVehicle;
    // Bend planning (off while bendGrip is 0): the wanted speed is also held to what the rider can
    // brake down from for every bend ahead, taking bends at bendGrip m/s² sideways. A planning
    // driver leaves brake zones to the plan.
    float bendGrip = 0;
    float bendBrake = 6;  // m/s² the plan brakes with
    // Share of the wanted speed the level rides at (Easy rides slower through bends as well).
    float paceShare = 1;
    float bendSpeed = 0;  // km/h the plan allows this step (0 while off)
    // Spin caution from the turn about the vertical only: a bike rolls into and out of every bend,
    // and counting that roll rate as a spin brakes hard in the middle of bends.
    bool spinYawOnly = false;
    // Balance (off at 0): steering per degree of lean beyond the lean the bend needs, so a weave
    // dies out instead of swinging the bike down.
    float leanHold = 0;
    float lean = 0;  // degrees, positive to the left
    // Drift riding (on by itself in a Drift race): the driver rides for slides, not for time.
    bool slideBends = false;

    static void Describe(rl::FieldTable<OpponentControl>& f);

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnUpdate() override;
    void OnPhysicsStep() override;
    void OnCollisionEnter(const rl::Collision& collision) override;
    void OnTriggerEnter(rl::Collider& other) override;
    void OnTriggerStay(rl::Collider& other) override;
    void OnTriggerExit(rl::Collider& other) override;

    // Applies the difficulty table (random parts drawn anew each call); Custom changes nothing.
    void SetDifficulty(AiDifficulty _difficulty);
    // One demand drives both pedals: positive is throttle, negative is brake.
    void FeedInput(float motor, float brake, float steer);
    void NavigateAI();
    void Sensors();
    rl::Routine AttemptOvertake();
    void EndOvertake();
    rl::Routine Reverse();
    void CheckIfStuck();
    void RespawnRacer();
    static float PositionDifference(const rl::Vector3& a, const rl::Vector3& b);
    // Burns a framework bike's nitro for time seconds; the bike physics has none to burn.
    rl::Routine UseNitro(float time);

private:
    // A hit racer: not on the ignored layer, and the root of its hierarchy carries Statistics.
    static bool IsRacer(rl::SceneObject* hit);
    void StartOvertake(rl::SceneObject* other);
    bool InRace() const;
    // The plan's speed limit (km/h) at the racer's place on the route; infinite while off.
    float BendLimit();
    // Drift riding: the route turn ahead (1 right, -1 left, 0 none), the bike's offset right of the
    // route line where it is, and the degrees it points right of the route there.
    float BendSide(const rl::Transform& aim);
    float LineOffset();
    float HeadingOffRoute();
    // Steering added to hold the bike's lean (none for the arcade bike); also reads the lean.
    float Balance();
    // Pedals for the arcade bike near the wanted speed: full gas and coasting in turn, no brake.
    float HoldSpeedOnOff(float demand);
    // Pedals for the other bikes: the demand, followed with a short lag.
    float PedalLag(float demand);

    // The framework's arcade bike (Motorbike_Controller): upright body, all-or-nothing boost.
    bool arcadeBike_ = false;
    bool coasting_ = false;
    float easedSwerve_ = 0;  // the arcade bike's swerve as its bars follow it
    float steerLag_ = 0;
    float pedals_ = 0;  // the lagged demand: throttle positive, brake negative
    BendSpeedPlan plan_;
    const WaypointCircuit* planRoute_ = nullptr;
    // Looked up every physics step, so found once.
    rl::CachedComponent<rl::Rigidbody> body_;
    rl::CachedComponent<ProgressTracker> progress_;
    rl::CachedComponent<Motorbike_Controller> bike_;
    SlideRiding slide_;
};

}  // namespace Pelotan
