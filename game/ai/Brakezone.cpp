#include "game/ai/Brakezone.h"

namespace Pelotan {

void Brakezone::Describe(rl::FieldTable<Brakezone>& f) { f.Add("targetSpeed", &Brakezone::targetSpeed); }

}  // namespace Pelotan
