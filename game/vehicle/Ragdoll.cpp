/*
 * Chooses one of two moves each frame, scaled by frame time so speed stays independent of frame
 * rate.
 */
#include "game/vehicle/Ragdoll.h"

#include "engine/core/Time.h"

namespace Pelotan {

void Ragdoll::OnUpdate() {
    const float dt = GetTime().DeltaTime();
    if (GetTransform().LocalEulerAngles().x > 15) GetTransform().Translate(rl::Vector3::Up() * (5 * dt));
    else GetTransform().Translate(rl::Vector3::Forward() * (10 * dt));
}

}  // namespace Pelotan
