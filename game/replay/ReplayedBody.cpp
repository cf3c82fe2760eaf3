/*
 * Applies recorded data to a live bike in three separate parts: pose and velocities, rider inputs,
 * and gear with engine speed. Nothing is kept between calls, so callers repeat them for each frame
 * shown.
 */
#include "game/replay/ReplayedBody.h"

#include "engine/physics/Rigidbody.h"
#include "engine/core/SceneObject.h"
#include "game/vehicle/BikeController.h"
#include "game/vehicle/controlHub.h"

namespace Pelotan::ReplayedBody {

void Pose(rl::Rigidbody& rigid, const rl::Vector3& Pos, const rl::Quaternion& Rot, const rl::Vector3& Vel, const rl::Vector3& aVel,
          bool normalSpeed) {
    rigid.isKinematic = true;
    if (normalSpeed) {
        rigid.MovePosition(Pos);
        rigid.MoveRotation(Rot);
    } else {
        rigid.SetPosition(Pos);
        rigid.SetRotation(Rot);
    }
    rigid.SetVelocity(Vel);
    rigid.SetAngularVelocity(aVel);
}

void FeedInputs(controlHub& hub, float Throttle, float Brake, float Steer, bool Stoppie, bool Wheelie) {
    hub.gas = Throttle;
    hub.thang = Brake;
    hub.Horizontal = Steer;
    hub.bocduoi = Stoppie;
    hub.bocdau = Wheelie;
}

void PlayEngine(rl::SceneObject& bike, int gear, float rpm) {
    // Hub and controller are looked up separately, so a bike with just one of them still gets that
    // part.
    if (auto* hub = bike.GetComponent<controlHub>()) {
        hub->currentGear = gear;
        hub->EngineRPM = rpm;
    }
    if (auto* controller = bike.GetComponent<BikeController>()) controller->PlayRecordedEngine(gear, rpm);
}

}  // namespace Pelotan::ReplayedBody
