#pragma once

namespace Pelotan {

class BikeController;

// What the tyre-skid sound listens to, read once per frame: the rear tyre's sideways grip and the
// front brake against its locking torque. The bike's own wheels supply it today; a surface layer
// may supply its own reading (a slippery surface that slides sooner) through the same record.
struct WheelSlip {
    float rearSidewaysStiffness = 1;  // below kRearSlideStiffness the rear slides
    float frontBrakeTorque = 0;
    float frontLockTorque = 0;        // front brake torque at which the front tyre locks
    float speed = 0;                  // km/h; no skid at or below kQuietSpeed

    static constexpr float kRearSlideStiffness = 0.5f;
    static constexpr float kQuietSpeed = 1;

    bool RearSliding() const { return rearSidewaysStiffness < kRearSlideStiffness && speed > kQuietSpeed; }
    bool FrontLocked() const { return frontBrakeTorque >= frontLockTorque && speed > kQuietSpeed; }

    // The bike physics' wheels; a bike without wheels reads as rolling freely at its speed.
    static WheelSlip Of(const BikeController& bike);
};

}  // namespace Pelotan
