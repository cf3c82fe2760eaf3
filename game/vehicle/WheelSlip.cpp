/*
 * Fills one reading from the bike; a missing rear wheel leaves stiffness at 1, above the slide
 * limit, and a missing front wheel puts brake torque 1 below locking.
 */
#include "game/vehicle/WheelSlip.h"

#include "game/vehicle/BikeController.h"

namespace Pelotan {

WheelSlip WheelSlip::Of(const BikeController& bike) {
    WheelSlip s;
    s.speed = bike.bikeSpeed;
    s.frontLockTorque = bike.frontBrakePower;
    if (const rl::WheelCollider* rear = bike.coll_rearWheel.Get()) s.rearSidewaysStiffness = rear->sidewaysFriction.stiffness;
    // No front wheel: nothing can lock.
    if (const rl::WheelCollider* front = bike.coll_frontWheel.Get()) s.frontBrakeTorque = front->brakeTorque;
    else s.frontBrakeTorque = s.frontLockTorque - 1;
    return s;
}

}  // namespace Pelotan
