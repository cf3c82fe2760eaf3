/*
 * Turns a click on the object's Button into one call on the scene manager, the RaceUI, the
 * CameraManager or the ReplayManager. OnCreate registers Run as the click listener and OnDestroyed
 * takes it off again. Run reads action at click time and looks its target up then, so no pointer
 * to a target is stored and a missing one leaves the click without effect.
 */
#include "game/hud/HudButton.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "game/camera/CameraManager.h"
#include "game/hud/RaceUI.h"
#include "game/replay/ReplayManager.h"

namespace Pelotan {

void HudButton::Describe(rl::FieldTable<HudButton>& f) {
    f.Add("action", &HudButton::action).Add("delay", &HudButton::delay).Add("scene", &HudButton::scene).Add("value", &HudButton::value);
}

void HudButton::OnCreate() {
    auto* button = GetComponent<rl::Button>();
    if (!button) {
        rl::Log::Warning("HudButton on \"" + Name() + "\": no Button on the object, nothing to bind");
        return;
    }
    // The callback captures this, so its id is kept for OnDestroyed to remove it.
    listener_ = button->onClick.AddListener([this] { Run(); });
}

void HudButton::OnDestroyed() {
    if (auto* button = GetComponent<rl::Button>(); button && listener_) button->onClick.RemoveListener(listener_);
}

void HudButton::Run() {
    if (action == HudAction::LoadScene || action == HudAction::Quit) {
        rl::SceneManager& scenes = rl::SceneManager::Of(GetWorld());
        if (action == HudAction::Quit) scenes.Quit();
        else if (scenes.SceneExists(scene)) scenes.LoadScene(scene);
        else rl::Log::Error("HudButton on \"" + Name() + "\": no scene \"" + scene + "\"");
        return;
    }
    // Relies on the enum's order: ViewReplay and all values declared after it are replay or camera
    // actions. A new race action has to stand before ViewReplay to reach the switch below.
    if (action >= HudAction::ViewReplay) {
        RunReplayControl();
        return;
    }
    RaceUI* hud = RaceUI::instance;
    if (!hud) {
        rl::Log::Warning("HudButton on \"" + Name() + "\": no RaceUI in the scene");
        return;
    }
    switch (action) {
        case HudAction::StartCountDown: hud->StartCountDown(delay); break;
        case HudAction::PauseResume: hud->PauseResume(); break;
        case HudAction::Restart: hud->Restart(); break;
        case HudAction::Exit: hud->Exit(); break;
        default: break;
    }
}

void HudButton::RunReplayControl() {
    // Handled before the ReplayManager lookup, so the camera buttons also work in a scene that has
    // none.
    if (action == HudAction::ReplayCamera || action == HudAction::ShowCamera) {
        if (!CameraManager::instance) return;
        if (action == HudAction::ReplayCamera) CameraManager::instance->SwicthBetweenReplayCameras();
        else CameraManager::instance->CycleShowCameras();
        return;
    }
    ReplayManager* replay = ReplayManager::instance;
    if (!replay) {
        rl::Log::Warning("HudButton on \"" + Name() + "\": no ReplayManager in the scene");
        return;
    }
    switch (action) {
        case HudAction::ViewReplay: replay->ViewReplay(); break;
        case HudAction::ExitReplay: replay->ExitReplay(); break;
        case HudAction::PauseReplay: replay->PauseReplay(); break;
        case HudAction::ReplaySpeed: replay->AdjustPlaybackSpeed(value); break;
        case HudAction::RestartReplay: replay->RestartReplay(); break;
        case HudAction::ReplayStep: replay->StepFrame(value); break;
        default: break;
    }
}

}  // namespace Pelotan
