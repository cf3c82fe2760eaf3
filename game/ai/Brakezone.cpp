/*
 * Exposes a zone's target speed to scene data, with a range of 0 to 1000 km/h.
 */
#include "game/ai/Brakezone.h"

namespace Pelotan {

void Brakezone::Describe(rl::FieldTable<Brakezone>& f) { f.Add("targetSpeed", &Brakezone::targetSpeed).Within(0, 1000); }

}  // namespace Pelotan
