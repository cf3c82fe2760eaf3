#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/math/Curve.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "game/vehicle/controlHub.h"

namespace Pelotan {

class DriftPointController;
class Wheels;

// The motorbike physics: every physics step it turns the hub's controls into wheel torques, braking,
// steering and body pose, and writes speed, gear and engine speed back. Wheelie, stoppie and crash are
// scripted pose changes with fixed rates and clamps, not emergent behaviour.
class BikeController : public rl::Component {
    RL_COMPONENT(BikeController)
public:
    BikeController();

    rl::Ref<rl::WheelCollider> coll_frontWheel;
    rl::Ref<rl::WheelCollider> coll_rearWheel;
    rl::Ref<rl::SceneObject> meshFrontWheel;
    rl::Ref<rl::SceneObject> meshRearWheel;
    bool isFrontWheelInAir = true;
    bool isRearWheelInAir = true;  // kept for the data layout; nothing updates or reads it
    float stiffPowerGain = 0;
    float tmpMassShift = 0;
    bool crashed = false;
    float crashAngle01 = 60;   // roll window
    float crashAngle02 = 300;
    float crashAngle03 = 60;   // pitch window
    float crashAngle04 = 290;
    rl::Ref<rl::SceneObject> CoM;  // centre-of-mass marker
    float normalCoM = -0.5f;
    float CoMWhenCrahsed = 0.3f;  // centre-of-mass marker height once crashed (stored name, spelled so)
    // Closing speed along a contact's normal (m/s) at which a collision crashes the bike: a wall
    // hit head-on at speed throws the rider even when the body stays inside the angle windows.
    float crashImpactSpeed = 12;
    rl::Ref<rl::SceneObject> rearPendulumn;         // swing arm
    rl::Ref<rl::SceneObject> steeringWheel;         // handlebars
    rl::Ref<rl::SceneObject> suspensionFront_down;  // lower fork
    int normalFrontSuspSpring = 0;
    int normalRearSuspSpring = 0;
    bool forgeBlocked = true;  // set while front-braking: the next step without it softens the fork spring once
    float baseDistance = 0;
    rl::Curve wheelbarRestrictCurve;
    float tempMaxWheelAngle = 0;
    rl::Vector3 wheelCCenter;
    rl::RaycastHit hit;
    float bikeSpeed = 0;
    bool isReverseOn = false;
    float frontBrakePower = 100;
    float EngineTorque = 10;
    float airRes = 1;
    float MaxEngineRPM = 11000;
    float EngineRedline = 12000;
    float MinEngineRPM = 3000;
    float EngineRPM = 0;
    std::vector<float> GearRatio{12.0f};
    int CurrentGear = 0;
    rl::Ref<controlHub> outsideControls;
    rl::Ref<rl::Rigidbody> m_body;
    // Throttle slide: with the throttle open (kSlideGas), the bars turned (kSlideSteer) and the bike above
    // slideMinSpeed km/h, the rear tyre's sideways grip is multiplied by rearSlideGrip (1 = no slide),
    // so a supermoto ridden by the player steps its tail out; past slideAngle (radians of rear sideways slip) the grip
    // comes back over kSlideCatch more, so the rider holds the slide instead of spinning.
    float rearSlideGrip = 1;
    float slideMinSpeed = 35;
    float slideAngle = 0.3f;
    static constexpr float kSlideCatch = 0.15f;
    float slideCatchRate = 20;  // 1/s: how hard a slide past slideAngle is caught
    float slideMaxLean = 35;    // degrees
    static constexpr float kSlideGripRate = 1.5f;  // share of grip per second
    // The throttle and bar the slide wants (shares of full travel).
    static constexpr float kSlideGas = 0.1f;
    static constexpr float kSlideSteer = 0.12f;
    // The tyre slip at which a wheel leaves effects (marks, dust, skid sound), and the rear tyre's
    // sideways slip (radians) at which the bike counts as drifting.
    static constexpr float kForwardSlipLimit = 0.4f;
    // This bike's rear spins a good deal under full throttle all the way up the gears (forward slip
    // about -0.75): only a harder wheelspin than that leaves effects.
    static constexpr float kWheelspinLimit = 0.9f;
    static constexpr float kSidewaysSlipLimit = 0.35f;
    static constexpr float kDriftSlip = 0.2f;
    bool drifting = false;  // this step's drift signal

    static void Describe(rl::FieldTable<BikeController>& f);

    void OnFirstFrame() override;
    void OnPhysicsStep() override;
    void OnCollisionEnter(const rl::Collision& c) override;

    void ShiftGears();
    // The replay's recorded engine (gear from 1, rpm as the hub had it): held until the next call
    // while the body is kinematic, instead of the engine speed of the replayed wheel.
    void PlayRecordedEngine(int gear, float rpm);
    void ApplyLocalPositionToVisuals(rl::WheelCollider& w);
    void RearSuspensionRestoration();
    void FrontSuspensionRestoration(int sprWeakness);
    // The restart routine: after seconds pulses restartBike and respawn on the hub for seconds / 100.
    rl::Routine waitforrestar(float seconds);
    // Starts the restart routine with 2 s; for a UI binding.
    void khoiDong();

    // The default largest steer angle by speed: 20 degrees standing, 1 degree from 100 km/h.
    static rl::Curve DefaultRestrictCurve();

private:
    // The physics step, in the order OnPhysicsStep calls them.
    void UpdateEngineAndGear(controlHub& hub, rl::WheelCollider& rear);
    void UpdateRunningGear(rl::WheelCollider& front, rl::WheelCollider& rear);
    void UpdateDragOrRestart(rl::Rigidbody& body, float speed);
    void ReportSpeed(controlHub& hub, float speed);
    void ApplyDrive(controlHub& hub, rl::WheelCollider& front, rl::WheelCollider& rear);
    void ApplyWheelie(controlHub& hub, rl::Rigidbody& body, rl::WheelCollider& front, float& pitch, float dt);
    void ApplyFrontBrake(controlHub& hub, rl::WheelCollider& front, rl::WheelCollider& rear);
    void ApplyStoppie(controlHub& hub, rl::Rigidbody& body, float pitch, float dt);
    void ApplyRearBrakeAndGrip(controlHub& hub, rl::WheelCollider& front, rl::WheelCollider& rear);
    void ApplySteering(controlHub& hub, rl::WheelCollider& front);
    void ApplyRiderWeight(controlHub& hub);
    void Coast(controlHub& hub, rl::WheelCollider& front, rl::WheelCollider& rear);
    void CentreRiderWeight(controlHub& hub);
    void ApplyRestart(controlHub& hub, rl::Rigidbody& body, rl::WheelCollider& front, rl::WheelCollider& rear);
    void CheckCrash(rl::WheelCollider& rear);
    void ApplyThrottleSlide(controlHub& hub, rl::WheelCollider& rear);
    void SignalWheels(rl::WheelCollider& front, rl::WheelCollider& rear);
    void AddWheelSurfaces();

    void Push();
    void SetMarker(float x, float y, float z);
    void SetPitch(float pitch);
    void SetFrontSpring(float spring);
    void SetRearSpring(float spring);
    void SetSidewaysStiffness(rl::WheelCollider& w, float stiffness);
    rl::Vector3 BodyAngles() const;
    rl::Vector3 Marker() const;
    void Crash();

    rl::Ref<Wheels> frontSurface_, rearSurface_;
    rl::Ref<DriftPointController> driftScorer_;
    bool driftScorerLookedUp_ = false;
    bool enginePlayedBack_ = false;  // the replay sets gear and engine speed
    float slideGrip_ = 1;  // the slide's share of the rear tyre's sideways grip, now
    bool riderSlides_ = false;
    // After a crash the restart routines go on raising restartBike for about 2 s, holding the bike
    // upright and still; between two of their pulses the throttle would spin the held rear wheel up
    // to racing speed and leave in a burnout. The drive stays off until shortly after the last pulse.
    double driveHeldUntil_ = -1;
    static constexpr double kDriveHoldAfterRestart = 0.1;
};

}  // namespace Pelotan
