#pragma once
#include "engine/core/Component.h"
#include "engine/core/Field.h"
#include "engine/core/Handle.h"

#include <string>

namespace Pelotan {

class PlayerCamera;

// Puts a copy of the shared HUD template into the scene when the scene loads, so every track scene
// carries the same HUD without holding its whole tree.
class HudInstaller : public rl::Component {
    RL_COMPONENT(HudInstaller)
public:
    rl::Ref<rl::SceneObject> hud;  // a template ("HUD/RaceHUD")
    // The player camera whose fixed viewpoints hide the screen speedometer (the tank view shows the
    // bike's own dash instead), and where that speedometer sits in the HUD copy.
    rl::Ref<PlayerCamera> playerCamera;
    std::string speedDisplayPath = "RacePanel/Speedometer";

    static void Describe(rl::FieldTable<HudInstaller>& f);

    void OnCreate() override;
};

}  // namespace Pelotan
