#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Enum.h"
#include "engine/core/Field.h"

namespace Pelotan {

// What a HUD or menu button does when clicked.
enum class HudAction {
    StartCountDown, PauseResume, Restart, Exit, LoadScene, Quit,
    ViewReplay, ExitReplay, PauseReplay, ReplaySpeed, RestartReplay, ReplayStep, ReplayCamera, ShowCamera
};
RL_ENUM_NAMES(HudAction, "StartCountDown", "PauseResume", "Restart", "Exit", "LoadScene", "Quit", "ViewReplay", "ExitReplay",
              "PauseReplay", "ReplaySpeed", "RestartReplay", "ReplayStep", "ReplayCamera",
              "ShowCamera")

// Binds the Button on its object to one action, so scene files can wire the panels' controls:
// the HUD's StartCountDown(delay), PauseResume, Restart and Exit, loading a named scene, or quitting;
// and the replay's controls: view, leave, pause, a speed (value; the same twice is normal speed),
// restart, one step while paused (value +1 or -1) and the replay camera button; and the view button
// that cycles the orbiting and the mouse-orbit cameras over the main one.
class HudButton : public rl::Component {
    RL_COMPONENT(HudButton)
public:
    HudAction action = HudAction::PauseResume;
    float delay = 0;    // StartCountDown
    std::string scene;  // LoadScene
    int value = 1;      // ReplaySpeed, ReplayStep

    static void Describe(rl::FieldTable<HudButton>& f);

    void OnCreate() override;
    void OnDestroyed() override;
    void Run();

private:
    void RunReplayControl();
    uint64_t listener_ = 0;
};

}  // namespace Pelotan
