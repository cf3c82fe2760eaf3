#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace rl {
class Button;
}

namespace Pelotan {

class PlayerControl;

// Owns the on-screen touch and tilt panels: shows the layout chosen in the settings, registers its
// buttons with the input manager and wires the respawn, camera and pause buttons.
class MobileControlManager : public rl::Component {
    RL_COMPONENT(MobileControlManager)
public:
    static MobileControlManager* instance;

    rl::Ref<PlayerControl> playerControl;
    rl::Ref<rl::SceneObject> touchPanel;
    rl::Ref<rl::SceneObject> tiltPanel;

    static void Describe(rl::FieldTable<MobileControlManager>& f);

    void OnCreate() override;
    void OnDestroyed() override;

    // Called by the player's control on its first frame.
    void UpdateControls(PlayerControl* control);
    void SetMobileUiButtons();

private:
    // Click handlers this manager added, so wiring again replaces them instead of doubling them
    // (a pause button that toggles twice would never pause).
    struct Wired {
        rl::Ref<rl::Button> button;
        uint64_t listener;
    };
    std::vector<Wired> wired_;
    void Unwire();
};

}  // namespace Pelotan
