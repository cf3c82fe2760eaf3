#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Field.h"

namespace rl {

class Toggle;

// At most one of its toggles is on; with allowSwitchOff false, clicking the one that is on keeps it on.
class ToggleGroup : public Component {
    RL_COMPONENT(ToggleGroup)
public:
    static void Describe(FieldTable<ToggleGroup>& f);

    bool allowSwitchOff = false;

    // Active, enabled toggles of this group, oldest first.
    std::vector<Toggle*> Toggles() const;
    std::vector<Toggle*> ActiveToggles() const;
    bool AnyTogglesOn() const { return !ActiveToggles().empty(); }
    // Turns every other toggle of the group off (with their listeners).
    void NotifyToggleOn(Toggle& on);
    void SetAllTogglesOff();
};

}  // namespace rl
