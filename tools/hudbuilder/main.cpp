// hudbuilder [assets dir]: writes Resources/HUD/RaceHUD.json, the name tag and minimap marker templates
// (Resources/HUD/RacerName.json, PlayerPointer.json, OpponentPointer.json), Scenes/Menu.json and the tracks' preview
// pictures (Menu/Previews); run it after the track and bike builders.
#include <filesystem>

#include "engine/EngineComponents.h"
#include "engine/core/Log.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneFile.h"
#include "game/GameComponents.h"
#include "tools/hudbuilder/MenuLayout.h"
#include "tools/hudbuilder/RaceHudLayout.h"
#include "tools/hudbuilder/TagTemplates.h"

int main(int argc, char** argv) {
    if (argc > 1) rl::Resources::SetAssetsRoot(argv[1]);
    const std::filesystem::path assets = rl::Resources::AssetsRoot();
    rl::RegisterEngineComponents();
    Pelotan::RegisterGameComponents();

    rl::World hudWorld(true);
    rl::SceneObject* hud = Pelotan::RaceHudLayout::Build(hudWorld);
    if (!Pelotan::MenuLayout::AddLivery(*hud, assets)) return 1;
    std::filesystem::create_directories(assets / "Resources" / "HUD");
    if (!rl::SceneFile::WriteFile(rl::SceneFile::SaveTemplate(*hud), assets / "Resources" / "HUD" / "RaceHUD.json")) return 1;

    if (!Pelotan::TagTemplates::Write(assets)) return 1;

    rl::World menuWorld(true);
    if (!Pelotan::MenuLayout::Build(menuWorld, assets)) return 1;
    std::vector<const rl::SceneObject*> roots;
    for (rl::SceneObject* r : menuWorld.Roots()) roots.push_back(r);
    if (!rl::SceneFile::WriteFile(rl::SceneFile::SaveScene(roots), assets / "Scenes" / "Menu.json")) return 1;
    rl::Log::Info("hudbuilder: wrote the race HUD template and the menu scene");
    return 0;
}
