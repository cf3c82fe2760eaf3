#include "engine/ui/Toggle.h"

#include "engine/ui/ToggleGroup.h"

namespace rl {

void Toggle::Describe(FieldTable<Toggle>& f) {
    DescribeSelectable(f);
    f.Add("isOn", &Toggle::isOn).Add("group", &Toggle::group).Add("graphic", &Toggle::graphic);
}

void Toggle::SetIsOn(bool on, bool notify) {
    ToggleGroup* g = group.Get();
    // The last toggle on in a group that may not be empty stays on.
    if (!on && isOn && g && !g->allowSwitchOff && notify && g->ActiveToggles().size() == 1 && IsActiveAndEnabled()) return;
    bool changed = on != isOn;
    isOn = on;
    ShowCheck();
    if (on && g && IsActiveAndEnabled()) g->NotifyToggleOn(*this);
    if (changed && notify) onValueChanged.Invoke(isOn);
}

void Toggle::ShowCheck() {
    if (Graphic* check = graphic.Get()) check->SetEnabled(isOn);
}

void Toggle::OnEnable() { ShowCheck(); }

void Toggle::OnUpdate() {
    Selectable::OnUpdate();
    ShowCheck();  // isOn may have been written directly
}

void Toggle::Flip() {
    if (IsInteractable()) SetIsOn(!isOn);
}

void Toggle::OnPointerClick(PointerEventData&) { Flip(); }

void Toggle::OnSubmit() { Flip(); }

}  // namespace rl
