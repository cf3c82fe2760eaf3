#pragma once
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace Pelotan {

// One frame of one recorded bike: its world pose and velocities, the rider's inputs and its engine.
struct VehicleState {
    rl::Vector3 Position;
    rl::Quaternion Rotation = rl::Quaternion::Identity();
    rl::Vector3 Velocity;
    rl::Vector3 AngularVelocity;
    float Throttle = 0;
    float Brake = 0;
    float Handbrake = 0;
    float Steer = 0;
    bool Stoppie = false;
    bool Wheelie = false;
    // The gearbox as the race had it: gear 1.. (0: not recorded) and engine speed in rpm.
    int Gear = 0;
    float EngineRPM = 0;

    VehicleState() = default;
    VehicleState(const rl::Vector3& Pos, const rl::Quaternion& Rot, const rl::Vector3& Vel, const rl::Vector3& aVel, float throttle,
                 float brake, float handbrake, float steer, bool stoppie, bool wheelie)
        : Position(Pos), Rotation(Rot), Velocity(Vel), AngularVelocity(aVel), Throttle(throttle), Brake(brake), Handbrake(handbrake),
          Steer(steer), Stoppie(stoppie), Wheelie(wheelie) {}
};

}  // namespace Pelotan
