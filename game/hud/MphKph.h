#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Field.h"
#include "engine/core/Handle.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Pelotan {

// The screen speedometer: speed in the unit the player chose, the unit's label, the gear as a plain
// number (reverse negative) and the engine-speed bar.
class MphKph : public rl::Component {
    RL_COMPONENT(MphKph)
public:
    std::string typeSpeed;
    rl::Ref<rl::Text> mphKph;
    rl::Ref<rl::Text> currentSpeed;
    rl::Ref<rl::Text> currentGear;
    rl::Ref<rl::Image> rpmBar;

    // The race caps the application's frame rate here, once the speedometer exists.
    static constexpr int kTargetFrameRate = 150;

    static void Describe(rl::FieldTable<MphKph>& f);

    void OnCreate() override;
    void OnEnable() override;
    void OnUpdate() override;
};

}  // namespace Pelotan
