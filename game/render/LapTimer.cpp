/*
 * Registers the two lap time texts by name in the field table.
 */
#include "game/render/LapTimer.h"

namespace Pelotan {

void LapTimer::Describe(rl::FieldTable<LapTimer>& f) {
    f.Add("bestTimeIncar", &LapTimer::bestTimeIncar).Add("currentTimeIncar", &LapTimer::currentTimeIncar);
}

}  // namespace Pelotan
