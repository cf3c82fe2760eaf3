// hudbuilder [assets dir]: writes Resources/HUD/RaceHUD.json and Scenes/Menu.json.
#include <filesystem>

#include "app/Catalogue.h"
#include "engine/EngineComponents.h"
#include "engine/core/Log.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneFile.h"
#include "game/GameComponents.h"
#include "tools/hudbuilder/MenuLayout.h"
#include "tools/hudbuilder/RaceHudLayout.h"

int main(int argc, char** argv) {
    if (argc > 1) rl::Resources::SetAssetsRoot(argv[1]);
    const std::filesystem::path assets = rl::Resources::AssetsRoot();
    rl::RegisterEngineComponents();
    Pelotan::RegisterGameComponents();

    rl::World hudWorld(true);
    rl::SceneObject* hud = Pelotan::RaceHudLayout::Build(hudWorld);
    std::filesystem::create_directories(assets / "Resources" / "HUD");
    if (!rl::SceneFile::WriteFile(rl::SceneFile::SaveTemplate(*hud), assets / "Resources" / "HUD" / "RaceHUD.json")) return 1;

    const std::vector<std::string> tracks = redline::TrackSceneNames();
    if (tracks.empty()) {
        rl::Log::Error("hudbuilder: no tracks listed in Tracks/TrackList.json; the menu's Race button needs one");
        return 1;
    }
    rl::World menuWorld(true);
    rl::SceneObject* menu = Pelotan::MenuLayout::Build(menuWorld, tracks.front());
    std::vector<const rl::SceneObject*> roots;
    for (rl::SceneObject* r : menuWorld.Roots()) roots.push_back(r);
    if (!rl::SceneFile::WriteFile(rl::SceneFile::SaveScene(roots), assets / "Scenes" / "Menu.json")) return 1;
    (void)menu;
    rl::Log::Info("hudbuilder: wrote the race HUD template and the menu scene");
    return 0;
}
