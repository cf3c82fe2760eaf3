#pragma once
#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/ui/Text.h"

namespace Pelotan {

// A frame-rate read-out on a text widget: every updateInterval seconds of real time it shows the
// average frames per second since the last update as "NN FPS", green above 30, yellow between 20
// and 30, red below 20 (at exactly 20 or 30 the colour stays). Paused, it reads 0 FPS.
class FramerateCounter : public rl::Component {
    RL_COMPONENT(FramerateCounter)
public:
    float updateInterval = 0.5f;
    rl::Ref<rl::Text> fpsText;
    float accum = 0;
    int frames = 0;
    float timeleft = 0;
    rl::Color color = rl::Color::White();

    static void Describe(rl::FieldTable<FramerateCounter>& f);
    void OnFirstFrame() override;
    void OnUpdate() override;
};

}  // namespace Pelotan
