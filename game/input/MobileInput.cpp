/*
 * Lists the eight touch button slots in a field table by name. Each slot is a reference that may
 * be empty, so readers test it before use.
 */
#include "game/input/MobileInput.h"

namespace Pelotan {

void MobileInput::Describe(rl::FieldTable<MobileInput>& f) {
    f.Add("accelerate", &MobileInput::accelerate)
        .Add("brake", &MobileInput::brake)
        .Add("handBrake", &MobileInput::handBrake)
        .Add("nitro", &MobileInput::nitro)
        .Add("steerRight", &MobileInput::steerRight)
        .Add("steerLeft", &MobileInput::steerLeft)
        .Add("stoppie", &MobileInput::stoppie)
        .Add("wheelie", &MobileInput::wheelie);
}

}  // namespace Pelotan
