/*
 * Pointer events and the hide event only set a pressed flag; the per-frame update integrates that
 * flag into a value held between 0 and 1 and shows it as the opacity of the button's picture.
 */
#include "game/input/UIButton.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

namespace Pelotan {

void UIButton::Describe(rl::FieldTable<UIButton>& f) {
    f.Add("buttonAction", &UIButton::buttonAction)
        .Add("inputValue", &UIButton::inputValue)
        .Add("inputSensitivity", &UIButton::inputSensitivity)
        .Add("buttonPressed", &UIButton::buttonPressed);
}

void UIButton::OnPointerDown(rl::PointerEventData&) { buttonPressed = true; }

void UIButton::OnPointerUp(rl::PointerEventData&) { buttonPressed = false; }

void UIButton::OnDisable() { buttonPressed = false; }

void UIButton::OnFirstFrame() {
    // A clickable one is tinted by its own button already.
    if (auto* g = GetComponent<rl::Graphic>(); g && !GetComponent<rl::Selectable>()) {
        face_.Reset(g);
        restAlpha_ = g->color.a;
    }
}

void UIButton::OnUpdate() {
    // At the default sensitivity of 1.5 a full ramp takes 1 / 1.5, about 0.67 seconds, in either
    // direction.
    const float step = GetTime().DeltaTime() * inputSensitivity;
    inputValue += buttonPressed ? step : -step;
    inputValue = std::clamp(inputValue, 0.0f, 1.0f);
    // With a resting alpha of 0.5, a full press gives 0.5 + 0.5 * 0.6 = 0.8.
    if (rl::Graphic* g = face_.Get()) g->color.a = restAlpha_ + (1 - restAlpha_) * 0.6f * inputValue;
}

}  // namespace Pelotan
