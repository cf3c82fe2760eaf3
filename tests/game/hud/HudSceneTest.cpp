/*
 * Covers how HudInstaller brings the HUD template into a scene: when the copy is made relative to
 * the spawning of racers, what happens without a template, and how the camera gets its
 * speedometer. The installer acts on its fields when its lifecycle callbacks run, so the tests
 * differ mainly in how they get those fields filled in time.
 */
#include <gtest/gtest.h>

#include "engine/EngineComponents.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "game/GameComponents.h"
#include "game/camera/PlayerCamera.h"
#include "game/hud/HudButton.h"
#include "game/hud/HudInstaller.h"
#include "game/hud/MphKph.h"
#include "game/hud/RaceUI.h"
#include "game/race/RankManager.h"
#include "tests/support/FixtureTrack.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PrefsSandbox.h"

namespace Pelotan::test {
namespace {

// The HUD copied in by the installer clears its tables before the race controller spawns the
// racers, so the standings rows shown after spawning stay shown.
TEST(HudScene, InstalledHudClearsBeforeTheRacersSpawn) {
    rl::RegisterEngineComponents();
    RegisterGameComponents();
    rl::test::PrefsSandbox prefs;
    rl::test::FixtureTrack track;
    rl::SceneObject* holder = track.world.CreateObject("HUD");
    auto* installer = holder->AddComponent<HudInstaller>();
    // Has to be set before StartAndSpawn, which brings the scene to life and then spawns the
    // racers.
    installer->hud.Reset(rl::Resources::LoadTemplate("HUD/RaceHUD"));
    ASSERT_TRUE(installer->hud);
    track.StartAndSpawn();
    track.Run(0.1);
    ASSERT_NE(RaceUI::instance, nullptr);
    const int racers = RankManager::instance->totalRacers;
    // With fewer than two racers the loop below would say little about rows staying shown.
    ASSERT_GE(racers, 2);
    const auto& rows = RaceUI::instance->racingUI.inRaceStandings;
    // The position text's parent is the row itself. With two racers, rows 0 and 1 must be active
    // and the others inactive.
    for (int k = 0; k < int(rows.size()); ++k)
        EXPECT_EQ(rows[size_t(k)].position->GetTransform().Parent()->Object().ActiveSelf(), k < racers) << k;
    EXPECT_TRUE(RaceUI::instance->racePanel->ActiveInHierarchy());
}

// The log capture comes first because adding the component is enough to trigger the message; no
// frame is run. An object count of 1 means that only the holder exists and nothing was
// instantiated.
TEST(HudScene, InstallerWithoutATemplateSaysSo) {
    rl::test::LogCapture log;
    rl::World world;
    world.CreateObject("HUD")->AddComponent<HudInstaller>();
    EXPECT_TRUE(log.Contains("no HUD template"));
    EXPECT_EQ(world.ObjectCount(), 1u);
}

// The fixed viewpoints hide the screen speedometer of the HUD copy; a path the HUD does not have
// leaves the camera without one and says so.
TEST(HudScene, InstallerHandsTheSpeedometerToThePlayerCamera) {
    rl::RegisterEngineComponents();
    RegisterGameComponents();
    rl::test::PrefsSandbox prefs;
    for (const std::string path : {"RacePanel/Speedometer", "RacePanel/NoSuchGauge"}) {
        rl::test::LogCapture log;
        rl::World world;
        // Holding the lifecycle keeps the installer from running as soon as it is added, when its
        // template, camera and path are still unset. Both objects hang under one root, so adopting
        // that root after the release covers them together.
        world.HoldLifecycle();
        rl::SceneObject* root = world.CreateObject("Scene");
        auto* camera = world.CreateObject("PlayerCamera", &root->transform)->AddComponent<PlayerCamera>();
        auto* installer = world.CreateObject("HUD", &root->transform)->AddComponent<HudInstaller>();
        installer->hud.Reset(rl::Resources::LoadTemplate("HUD/RaceHUD"));
        installer->playerCamera.Reset(camera);
        installer->speedDisplayPath = path;
        world.ReleaseLifecycle();
        world.Adopt(*root);
        if (path == "RacePanel/Speedometer") {
            ASSERT_TRUE(camera->speedDisplay);
            EXPECT_EQ(camera->speedDisplay->Name(), "Speedometer");
            // The component shows that the camera got the actual gauge, not just an object with
            // the right name.
            EXPECT_TRUE(camera->speedDisplay->GetComponent<MphKph>());
        } else {
            EXPECT_FALSE(camera->speedDisplay);
            // The log is captured afresh for each path, so this message can only come from the
            // failed lookup in this pass.
            EXPECT_TRUE(log.Contains("NoSuchGauge"));
        }
    }
}

}  // namespace
}  // namespace Pelotan::test
