/*
 * Connects a Button's click or a Toggle's change to one menu operation. OnCreate() registers Run()
 * as a listener and OnDestroyed() takes it off again. Run() looks at action and calls the matching
 * method of the current MenuManager, passing argument where that method takes a step or an ID. An
 * OpenAddress action goes to WebPages instead.
 */
#include "game/menu/MenuButton.h"

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "game/menu/MenuManager.h"
#include "game/menu/WebPages.h"

namespace Pelotan {

void MenuButton::Describe(rl::FieldTable<MenuButton>& f) {
    f.Add("action", &MenuButton::action).Add("argument", &MenuButton::argument).Add("address", &MenuButton::address);
}

void MenuButton::OnCreate() {
    if (auto* button = GetComponent<rl::Button>()) {
        // The callback holds this, so it has to be removed in OnDestroyed() before the component
        // goes away.
        listener_ = button->onClick.AddListener([this] { Run(); });
    } else if (auto* toggle = GetComponent<rl::Toggle>()) {
        toggle_ = true;
        // The new value is dropped and Run() fires on both changes, on and off; an operation that
        // needs the state reads it from the toggle, as ToggleFullscreen() does.
        listener_ = toggle->onValueChanged.AddListener([this](bool) { Run(); });
    } else {
        rl::Log::Warning("MenuButton on \"" + Name() + "\": no Button or Toggle on the object, nothing to bind");
    }
}

void MenuButton::OnDestroyed() {
    if (!listener_) return;
    // Looks the components up in the same order as OnCreate(), since the ID only means something
    // to the event that issued it.
    if (auto* button = GetComponent<rl::Button>()) button->onClick.RemoveListener(listener_);
    else if (auto* toggle = GetComponent<rl::Toggle>(); toggle && toggle_) toggle->onValueChanged.RemoveListener(listener_);
}

void MenuButton::Run() {
    // Handled before the manager lookup, so it works in a scene that has no MenuManager.
    if (action == MenuAction::OpenAddress) {
        WebPages::Open(address);
        return;
    }
    MenuManager* m = MenuManager::instance;
    if (!m) {
        rl::Log::Warning("MenuButton on \"" + Name() + "\": no MenuManager in the scene");
        return;
    }
    switch (action) {
        case MenuAction::VehicleSelect: m->VehicleSelect(); break;
        case MenuAction::TrackSelect: m->TrackSelect(); break;
        case MenuAction::Customize: m->Customize(); break;
        case MenuAction::Settings: m->Settings(); break;
        case MenuAction::Term: m->Term(); break;
        case MenuAction::Privacy: m->Privacy(); break;
        case MenuAction::Back: m->Back(); break;
        case MenuAction::NextArrow: m->NextArrow(); break;
        case MenuAction::PreviousArrow: m->PreviousArrow(); break;
        case MenuAction::ChooseVehicle: m->ChooseVehicle(); break;
        case MenuAction::Play: m->Play(); break;
        case MenuAction::AdjustRaceType: m->AdjustRaceType(argument); break;
        case MenuAction::AdjustLaps: m->AdjustLaps(argument); break;
        case MenuAction::AdjustAiCount: m->AdjustAiCount(argument); break;
        case MenuAction::AdjustAiDifficulty: m->AdjustAiDifficulty(argument); break;
        case MenuAction::DayNight: m->DayNight(argument); break;
        case MenuAction::TypeSpeed: m->TypeSpeed(argument); break;
        case MenuAction::Buy: m->Buy(); break;
        case MenuAction::ApplyCustomizationChanges: m->ApplyCustomizationChanges(); break;
        case MenuAction::SelectColor: m->SelectColor(argument); break;
        case MenuAction::SelectRim: m->SelectRim(argument); break;
        // The value has no effect: both steering methods ignore it and switch their own mode on.
        case MenuAction::ToggleTouchControl: m->ToggleTouchControl(true); break;
        case MenuAction::ToggleTiltControl: m->ToggleTiltControl(true); break;
        case MenuAction::Controls: m->Controls(); break;
        case MenuAction::ToggleFullscreen: m->ToggleFullscreen(); break;
        case MenuAction::AdjustRenderScale: m->AdjustRenderScale(argument); break;
        case MenuAction::AdjustUiScale: m->AdjustUiScale(argument); break;
        // Handled above; it is listed so that, with no default, a compiler can warn about an
        // action left out of the switch.
        case MenuAction::OpenAddress: break;
    }
}

}  // namespace Pelotan
