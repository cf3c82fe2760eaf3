#pragma once
#include "engine/core/Component.h"
#include "engine/core/Field.h"
#include "engine/ui/Text.h"

namespace Pelotan {

// A page listing the race controls: fills its two text columns each time it is shown.
class ControlsPage : public rl::Component {
    RL_COMPONENT(ControlsPage)
public:
    rl::Ref<rl::Text> keyboardText;
    rl::Ref<rl::Text> padText;

    static void Describe(rl::FieldTable<ControlsPage>& f);
    void OnEnable() override;
};

}  // namespace Pelotan
