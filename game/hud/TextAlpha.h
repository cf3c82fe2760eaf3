#pragma once
#include "engine/core/Component.h"
#include "engine/core/Field.h"
#include "engine/core/Handle.h"
#include "engine/ui/Text.h"

namespace Pelotan {

// Makes a HUD text blink: its alpha rises from 0 to 1 and falls back, fadeSpeed units per second of
// unscaled time, so it keeps blinking while the game is paused.
class TextAlpha : public rl::Component {
    RL_COMPONENT(TextAlpha)
public:
    float fadeSpeed = 2;
    rl::Ref<rl::Text> text;

    static void Describe(rl::FieldTable<TextAlpha>& f);
    // The alpha at an unscaled time.
    static float AlphaAt(double unscaledTime, float fadeSpeed);

    void OnFirstFrame() override;
    void OnUpdate() override;
};

}  // namespace Pelotan
