/*
 * Finds a group's toggles by scanning the world for those that point at it, so no member list is
 * stored, and switches them through Toggle::SetIsOn.
 */
#include "engine/ui/ToggleGroup.h"

#include "engine/core/World.h"
#include "engine/ui/Toggle.h"

namespace rl {

void ToggleGroup::Describe(FieldTable<ToggleGroup>& f) { f.Add("allowSwitchOff", &ToggleGroup::allowSwitchOff); }

std::vector<Toggle*> ToggleGroup::Toggles() const {
    std::vector<Toggle*> out;
    for (Toggle* t : GetWorld().FindObjectsOfType<Toggle>())
        if (t->group.Get() == this && t->IsActiveAndEnabled()) out.push_back(t);
    return out;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (Toggle* t : Toggles())
        if (t->isOn) out.push_back(t);
    return out;
}

// SetIsOn has already turned the caller on, so two toggles count as on here and its check for the
// last one lets the old one go off.
void ToggleGroup::NotifyToggleOn(Toggle& on) {
    for (Toggle* t : Toggles())
        if (t != &on) t->SetIsOn(false);
}

// SetIsOn refuses to turn off the last toggle on while allowSwitchOff is false, so the flag is
// raised for the loop and then put back.
void ToggleGroup::SetAllTogglesOff() {
    bool keep = allowSwitchOff;
    allowSwitchOff = true;
    for (Toggle* t : Toggles()) t->SetIsOn(false);
    allowSwitchOff = keep;
}

}  // namespace rl
