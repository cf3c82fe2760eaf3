/*
 * Prepares the on-screen controls for a race. UpdateControls picks the touch or tilt layout from
 * the stored setting, shows its panel and tells the player's control how to steer. It then gathers
 * the active buttons: driving buttons go into the input manager's slots, where they are polled,
 * and the respawn, camera and pause buttons get click handlers. The handlers added are remembered
 * so that they can be removed before the next wiring and on destruction.
 */
#include "game/input/MobileControlManager.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "game/camera/PlayerCamera.h"
#include "game/hud/RaceUI.h"
#include "game/input/InputManager.h"
#include "game/input/PlayerControl.h"
#include "game/input/UIButton.h"

namespace Pelotan {

MobileControlManager* MobileControlManager::instance = nullptr;

void MobileControlManager::Describe(rl::FieldTable<MobileControlManager>& f) {
    f.Add("playerControl", &MobileControlManager::playerControl)
        .Add("touchPanel", &MobileControlManager::touchPanel)
        .Add("tiltPanel", &MobileControlManager::tiltPanel);
}

void MobileControlManager::OnCreate() {
    instance = this;
    rl::Prefs& prefs = rl::Prefs::Instance();
    // Written only when the key is absent, so a choice already made survives. UpdateControls can
    // then count on a stored layout.
    if (!prefs.HasKey("MobileControlType")) prefs.SetString("MobileControlType", "Touch");
}

void MobileControlManager::OnDestroyed() {
    // The handlers come off first, so buttons that outlive this manager don't keep them.
    Unwire();
    if (instance == this) instance = nullptr;
}

namespace {
// A scene may leave a panel unassigned; it is then skipped.
void Show(const rl::Ref<rl::SceneObject>& panel, bool shown) {
    if (panel) panel->SetActive(shown);
}
}  // namespace

void MobileControlManager::UpdateControls(PlayerControl* control) {
    if (!control) return;
    std::string layout = rl::Prefs::Instance().GetString("MobileControlType");
    rl::Input* in = rl::Input::Of(GetWorld());
    const rl::InputScript* script = GetWorld().Service<rl::InputScript>();
    // Tilt can come from a real sensor or from an input script that supplies acceleration, so a
    // scripted run can use the tilt layout without the hardware.
    const bool tiltable = (in && in->HasAccelerationSource()) || (script && script->SetsAcceleration());
    if (layout == "Tilt" && !tiltable) {
        // Nothing can be tilted: the steer buttons keep the bike steerable; the stored choice stays.
        rl::Log::Warning("No accelerometer or motion-sensing game pad: tilt steering uses the touch steer buttons in this race");
        layout = "Touch";
    }
    if (layout == "Touch" || layout == "Tilt") {
        if (!in || !in->HasTouchScreen())
            rl::Log::Info("No touch screen: the mouse plays one finger on the touch controls");
    }
    // Any other stored text matches neither branch: panels and steer type stay as they were, and
    // the buttons are still gathered below.
    if (layout == "Touch") {
        Show(touchPanel, true);
        Show(tiltPanel, false);
        control->mobileSteerType = MobileSteerType::TouchSteer;
    } else if (layout == "Tilt") {
        Show(touchPanel, false);
        Show(tiltPanel, true);
        control->mobileSteerType = MobileSteerType::TiltToSteer;
    }
    // Both steps above must come first: the respawn handler copies this reference while wiring,
    // and the button search sees only the panel just made active.
    playerControl = control;
    SetMobileUiButtons();
}

void MobileControlManager::Unwire() {
    // A button may be destroyed before this manager, so each reference is tested before its
    // listener is removed.
    for (Wired& w : wired_)
        if (w.button) w.button->onClick.RemoveListener(w.listener);
    wired_.clear();
}

void MobileControlManager::SetMobileUiButtons() {
    InputManager* manager = InputManager::instance;
    if (!manager) return;
    // Old handlers go before new ones are added. With no input manager the method has already
    // returned, leaving the earlier wiring in place.
    Unwire();
    MobileInput& slots = manager->mobileInput;
    // Active descendants only: the hidden panel's buttons stay out.
    for (UIButton* b : Object().GetComponentsInChildren<UIButton>()) {
        rl::Button* click = b->GetComponent<rl::Button>();
        auto wire = [&](auto fn) {
            if (click) wired_.push_back({rl::Ref<rl::Button>(click), click->onClick.AddListener(fn)});
        };
        // Slots are overwritten as buttons are found. If two active buttons share an action the
        // later one wins, and a slot with no active button keeps what it held.
        switch (b->buttonAction) {
            case ButtonAction::Accelerate: slots.accelerate = b; break;
            case ButtonAction::Brake: slots.brake = b; break;
            case ButtonAction::Handbrake: slots.handBrake = b; break;
            case ButtonAction::SteerLeft: slots.steerLeft = b; break;
            case ButtonAction::SteerRight: slots.steerRight = b; break;
            case ButtonAction::Nitro: slots.nitro = b; break;
            case ButtonAction::Stoppie: slots.stoppie = b; break;
            case ButtonAction::Wheelie: slots.wheelie = b; break;
            case ButtonAction::Respawn: {
                // The handler holds its own copy of the reference and tests it at click time,
                // since the player's control may be gone by then.
                rl::Ref<PlayerControl> control = playerControl;
                wire([control] {
                    if (control) control->Respawn();
                });
                break;
            }
            case ButtonAction::SwitchCamera:
                // The camera is looked up once, at wiring time. If none exists at that moment the
                // button gets no handler until the buttons are wired again.
                if (PlayerCamera* cam = GetWorld().FindObjectOfType<PlayerCamera>()) {
                    rl::Ref<PlayerCamera> camera(cam);
                    wire([camera] {
                        if (camera) camera->SwitchCameras();
                    });
                }
                break;
            case ButtonAction::Pause:
                if (RaceUI::instance) {
                    rl::Ref<RaceUI> hud(RaceUI::instance);
                    wire([hud] {
                        if (hud) hud->PauseResume();
                    });
                }
                break;
        }
    }
}

}  // namespace Pelotan
