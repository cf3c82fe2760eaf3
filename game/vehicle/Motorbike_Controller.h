#pragma once
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/CachedComponent.h"
#include "engine/core/Component.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "game/vehicle/SpeedUnit.h"
#include "game/vehicle/SteeringSource.h"

namespace Pelotan {

class DriftSignal;
class GhostVehicle;

// The racing framework's arcade motorbike: three plain inputs drive the rear wheel with torque plus
// helper forces (boost, brake force, coasting drag, downforce, slipstream, nitro); the chassis leans
// for show while the body stays upright; gears change by speed bands and one engine loop follows
// the speed within the gear. Speeds are whole numbers in _speedUnit.
class Motorbike_Controller : public rl::Component, public SteeringSource {
    RL_COMPONENT(Motorbike_Controller)
public:
    SpeedUnit _speedUnit = SpeedUnit::MPH;
    rl::Ref<rl::SceneObject> frontWheelTransform;
    rl::Ref<rl::SceneObject> rearWheelTransform;
    std::vector<rl::Ref<rl::SceneObject>> wheeltransformList;
    rl::Ref<rl::WheelCollider> frontWheelCollider;
    rl::Ref<rl::WheelCollider> rearWheelCollider;
    std::vector<rl::Ref<rl::WheelCollider>> wheelcolliderList;
    std::vector<rl::Ref<rl::Component>> wheelsComponent;  // each a WheelEmitter, or empty
    float forwardSlipLimit = 0.4f;
    float sidewaySlipLimit = 0.35f;
    float engineTorque = 1000;
    float brakeTorque = 1000;
    float maxSteerAngle = 30;
    float topSpeed = 150;
    float boost = 2000;
    float currentSpeed = 0;
    float currentSteerAngle = 0;
    float brakeForce = 8000;
    int numberOfGears = 6;
    int currentGear = 0;
    std::vector<float> gearSpeeds;
    rl::Ref<rl::Rigidbody> rigid;
    rl::Vector3 centerOfMass;
    float downforce = 100;
    float leanAmount = 60;
    float maxLeanAngle = 40;
    float leanDamping = 2.5f;
    float steerHelper = 0.5f;
    float traction = 0.5f;
    float lean = 0;
    rl::Ref<rl::AudioSource> engineAudioSource;
    rl::Ref<rl::AudioSource> nitroAudioSource;
    rl::AssetPath engineSound;
    rl::AssetPath nitroSound;
    std::vector<rl::AssetPath> crashSounds;
    bool controllable = false;
    bool reversing = false;
    bool enableSlipstream = false;
    bool enableNitro = false;
    bool usingNitro = false;
    bool onPenaltySurface = false;  // kept for the data layout; nothing reads it
    rl::Ref<rl::SceneObject> chassis;
    rl::Ref<rl::SceneObject> handlebars;
    rl::Ref<rl::SceneObject> brakelightGroup;
    float speedLimit = 0;
    rl::Vector3 velocityDir;
    float currentRotation = 0;
    float topspeedCache = 0;
    float slipstreamRayHeight = 0;
    float slipstreamRayLength = 20;
    float slipstreamStrength = 2.5f;
    float nitroStrength = 5;
    float addedNitroSpeed = 25;  // kept for the data layout; nitroAddedSpeed is the one used
    float nitroRegenerationRate = 0.1f;
    float nitroDepletionRate = 0.25f;
    float nitroCapacity = 1;
    float nitroAddedSpeed = 20;
    float nitroTopSpeed = 0;
    rl::Ref<rl::SceneObject> nitroGroup;
    float motorInput = 0;
    float brakeInput = 0;
    float steerInput = 0;

    static void Describe(rl::FieldTable<Motorbike_Controller>& f);

    void OnFirstFrame() override;
    void OnUpdate() override;
    void OnPhysicsStep() override;
    void OnCollisionEnter(const rl::Collision& c) override;

    // |speed| in _speedUnit, rounded half to even; also stored in currentSpeed.
    float CalculateSpeed();
    // The body's velocity in its own frame (z forward).
    rl::Vector3 CalculateVelocityDirection() const;
    // Nothing calls it; a two-wheeler has no penalty-surface wheel, so it answers onPenaltySurface.
    bool CheckForPenalty() const { return onPenaltySurface; }

    void ShiftGears();
    void EngineSound();
    void WheelSpin();
    void WheelAllignment();
    void Ride();
    void Brake();
    void SteerHelper();
    void Traction();
    void SpeedLimiter();
    void ApplyDownforce();
    void LeanChassis();
    void Slipstream();
    void Nitro();

    // Gear bands: entry i = top x i / gears, the last one 60 above the top speed.
    static std::vector<float> GearBands(float top, int gears);

    float SteerInput() const override { return steerInput; }
    bool IsMotorbike() const override { return true; }

private:
    float Dt() const;
    bool setUp_ = false;
    // Asked every step, so found once.
    rl::CachedComponent<DriftSignal> drift_;
    rl::CachedComponent<GhostVehicle> ghost_;
};

}  // namespace Pelotan
