#include "game/input/UIButton.h"

#include <algorithm>

#include "engine/core/Time.h"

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

void UIButton::OnUpdate() {
    const float step = GetTime().DeltaTime() * inputSensitivity;
    inputValue += buttonPressed ? step : -step;
    inputValue = std::clamp(inputValue, 0.0f, 1.0f);
}

}  // namespace Pelotan
