/*
 * Registers the inherited fields for the derived type; TRAIN::OnUpdate does the moving, reversed
 * through Direction().
 */
#include "game/setpieces/events/TRAINREVERSE.h"

namespace Pelotan {

void TRAINREVERSE::Describe(rl::FieldTable<TRAINREVERSE>& f) {
    f.Add("speed", &TRAINREVERSE::speed)
        .Add("train", &TRAINREVERSE::train)
        .Add("timededestroytrain", &TRAINREVERSE::timededestroytrain);
}

}  // namespace Pelotan
