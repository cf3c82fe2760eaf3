#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Enum.h"
#include "engine/core/Field.h"

namespace Pelotan {

// What a HUD or menu button does when clicked.
enum class HudAction { StartCountDown, PauseResume, Restart, Exit, LoadScene, Quit };
RL_ENUM_NAMES(HudAction, "StartCountDown", "PauseResume", "Restart", "Exit", "LoadScene", "Quit")

// Binds the Button on its object to one action, so scene files can wire the panels' controls:
// the HUD's StartCountDown(delay), PauseResume, Restart and Exit, loading a named scene, or quitting.
class HudButton : public rl::Component {
    RL_COMPONENT(HudButton)
public:
    HudAction action = HudAction::PauseResume;
    float delay = 0;    // StartCountDown
    std::string scene;  // LoadScene

    static void Describe(rl::FieldTable<HudButton>& f);

    void OnCreate() override;
    void OnDestroyed() override;
    void Run();

private:
    uint64_t listener_ = 0;
};

}  // namespace Pelotan
