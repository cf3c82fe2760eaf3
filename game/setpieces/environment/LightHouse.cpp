/*
 * Scaling speed by the frame time keeps the turn rate independent of the frame rate.
 */
#include "game/setpieces/environment/LightHouse.h"

#include "engine/core/Time.h"

namespace Pelotan {

void LightHouse::Describe(rl::FieldTable<LightHouse>& f) { f.Add("speed", &LightHouse::speed); }

void LightHouse::OnUpdate() { GetTransform().Rotate({0, speed * GetTime().DeltaTime(), 0}); }

}  // namespace Pelotan
