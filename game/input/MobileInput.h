#pragma once
#include "engine/core/Field.h"
#include "engine/core/Handle.h"
#include "game/input/UIButton.h"

namespace Pelotan {

// The on-screen buttons the touch path reads; the touch-control manager registers them.
struct MobileInput {
    rl::Ref<UIButton> accelerate;
    rl::Ref<UIButton> brake;
    rl::Ref<UIButton> handBrake;
    rl::Ref<UIButton> nitro;
    rl::Ref<UIButton> steerRight;
    rl::Ref<UIButton> steerLeft;
    rl::Ref<UIButton> stoppie;
    rl::Ref<UIButton> wheelie;

    static void Describe(rl::FieldTable<MobileInput>& f);
};

}  // namespace Pelotan
