#include "game/hud/HudInstaller.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace Pelotan {

void HudInstaller::Describe(rl::FieldTable<HudInstaller>& f) { f.Add("hud", &HudInstaller::hud); }

void HudInstaller::OnCreate() {
    if (!hud) {
        rl::Log::Error("HudInstaller on \"" + Name() + "\": no HUD template; the race runs without a HUD");
        return;
    }
    rl::SceneObject* copy = GetWorld().Instantiate(*hud);
    copy->SetName(hud->Name());
}

}  // namespace Pelotan
