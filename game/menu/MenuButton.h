#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Enum.h"
#include "engine/core/Field.h"

namespace Pelotan {

// The menu operations a button (or a toggle) of the menu scene can run.
enum class MenuAction {
    VehicleSelect, TrackSelect, Customize, Settings, Term, Privacy, Back, NextArrow, PreviousArrow, ChooseVehicle, Play,
    AdjustRaceType, AdjustLaps, AdjustAiCount, AdjustAiDifficulty, DayNight, TypeSpeed, Buy, ApplyCustomizationChanges,
    SelectColor, SelectRim, ToggleTouchControl, ToggleTiltControl, OpenAddress, Controls, ToggleFullscreen, AdjustRenderScale,
    AdjustUiScale
};
RL_ENUM_NAMES(MenuAction, "VehicleSelect", "TrackSelect", "Customize", "Settings", "Term", "Privacy", "Back", "NextArrow",
              "PreviousArrow", "ChooseVehicle", "Play", "AdjustRaceType", "AdjustLaps", "AdjustAiCount", "AdjustAiDifficulty",
              "DayNight", "TypeSpeed", "Buy", "ApplyCustomizationChanges", "SelectColor", "SelectRim", "ToggleTouchControl",
              "ToggleTiltControl", "OpenAddress", "Controls", "ToggleFullscreen", "AdjustRenderScale", "AdjustUiScale")

// Wires the Button or Toggle on its object to one MenuManager operation, with its argument (a step
// of +1 or -1, an item ID, a settings key holding a web address).
class MenuButton : public rl::Component {
    RL_COMPONENT(MenuButton)
public:
    MenuAction action = MenuAction::Back;
    int argument = 0;
    std::string address;  // OpenAddress: the settings key of the address

    static void Describe(rl::FieldTable<MenuButton>& f);

    void OnCreate() override;
    void OnDestroyed() override;
    void Run();

private:
    uint64_t listener_ = 0;
    bool toggle_ = false;
};

}  // namespace Pelotan
