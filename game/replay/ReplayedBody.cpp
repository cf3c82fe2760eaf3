#include "game/replay/ReplayedBody.h"

#include "engine/physics/Rigidbody.h"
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

}  // namespace Pelotan::ReplayedBody
