/*
 * Blinks a text by writing a triangle wave of time into its alpha.
 */
#include "game/hud/TextAlpha.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace Pelotan {

void TextAlpha::Describe(rl::FieldTable<TextAlpha>& f) { f.Add("fadeSpeed", &TextAlpha::fadeSpeed); }

float TextAlpha::AlphaAt(double unscaledTime, float fadeSpeed) {
    // One blink spans a phase of 2. At 0.75 s with speed 2 the phase is 1.5, on the way down,
    // giving alpha 0.5. A negative fadeSpeed makes fmod negative, so 2 is added below.
    const double phase = std::fmod(unscaledTime * double(fadeSpeed), 2.0);
    const double up = phase < 0 ? phase + 2.0 : phase;
    return float(up <= 1.0 ? up : 2.0 - up);
}

void TextAlpha::OnFirstFrame() { text.Reset(GetComponent<rl::Text>()); }

void TextAlpha::OnUpdate() {
    rl::Text* t = text.Get();
    if (!t || !t->Enabled() || t->text.empty()) return;
    t->color.a = AlphaAt(GetTime().unscaledTime, fadeSpeed);
}

}  // namespace Pelotan
