/*
 * Instantiates the HUD template when the component is created, then hands the copy's speedometer
 * to the player camera if the camera has none yet.
 */
#include "game/hud/HudInstaller.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/camera/PlayerCamera.h"

namespace Pelotan {

void HudInstaller::Describe(rl::FieldTable<HudInstaller>& f) {
    f.Add("hud", &HudInstaller::hud).Add("playerCamera", &HudInstaller::playerCamera).Add("speedDisplayPath", &HudInstaller::speedDisplayPath);
}

void HudInstaller::OnCreate() {
    if (!hud) {
        rl::Log::Error("HudInstaller on \"" + Name() + "\": no HUD template; the race runs without a HUD");
        return;
    }
    rl::SceneObject* copy = GetWorld().Instantiate(*hud);
    copy->SetName(hud->Name());
    if (!playerCamera || playerCamera->speedDisplay || speedDisplayPath.empty()) return;
    // Searched in the copy, not in the template, because the camera must switch the speedometer
    // that is in the scene.
    if (rl::Transform* display = copy->transform.Find(speedDisplayPath)) playerCamera->speedDisplay.Reset(&display->Object());
    else rl::Log::Warning("HudInstaller: the HUD has no \"" + speedDisplayPath + "\"; the fixed views keep the screen speedometer");
}

}  // namespace Pelotan
