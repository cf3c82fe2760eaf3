#include <gtest/gtest.h>

#include "engine/EngineComponents.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/EventSystem.h"
#include "game/GameComponents.h"
#include "game/menu/MenuManager.h"
#include "game/menu/PlayerData.h"
#include "tests/support/PrefsSandbox.h"

namespace Pelotan::test {
namespace {

// The shipped menu scene, driven by keys only: the focus starts on Play, moves with the arrows,
// Return opens the screen it is on and Escape goes back one screen.
class MenuScene : public ::testing::Test {
protected:
    rl::test::PrefsSandbox store;
    rl::World world;
    rl::Input* input = nullptr;

    void SetUp() override {
        rl::RegisterEngineComponents();
        RegisterGameComponents();
        rl::Screen::SetSize(1280, 720);
        input = world.AddService(std::make_unique<rl::Input>());
        input->LoadConfigFile((rl::Resources::AssetsRoot() / "Input" / "InputConfig.json").string());
        input->SetScreenSize(1280, 720);
        rl::SceneManager::Of(world).LoadScene("Menu");
        Frames(2);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            input->BeginFrame(1.0f / 60);
            world.Frame(1.0 / 60);
        }
    }
    void Tap(rl::KeyCode key) {
        input->BeginFrame(1.0f / 60);
        input->PressKey(key);
        world.Frame(1.0 / 60);
        input->BeginFrame(1.0f / 60);
        input->ReleaseKey(key);
        world.Frame(1.0 / 60);
        Frames(2);
    }
    std::string Selected() {
        rl::SceneObject* s = rl::EventSystem::Current(world)->CurrentSelected();
        return s ? s->Name() : "";
    }
};

TEST_F(MenuScene, KeysAloneReachEveryScreenAndBack) {
    ASSERT_EQ(rl::SceneManager::Of(world).ActiveSceneName(), "Menu");
    MenuManager* menu = MenuManager::instance;
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->menuVehicles.size(), 4u);
    EXPECT_EQ(menu->menuTracks.size(), 3u);
    for (const MenuTrack& t : menu->menuTracks) {
        EXPECT_FALSE(t.image.Empty()) << t.name;
        EXPECT_TRUE(rl::Resources::ResolveAsset(t.image.path)) << t.image.path;
        EXPECT_TRUE(rl::SceneManager::Of(world).SceneExists(t.sceneName)) << t.sceneName;
    }
    EXPECT_EQ(PlayerData::currency, 1000);
    EXPECT_EQ(menu->playerCurrency->text, "1,000 Gc");
    EXPECT_EQ(menu->state, MenuManager::State::Main);
    EXPECT_EQ(Selected(), "PlayButton");

    Tap(rl::KeyCode::DownArrow);
    EXPECT_EQ(Selected(), "BikesButton");
    Tap(rl::KeyCode::Return);
    EXPECT_EQ(menu->state, MenuManager::State::VehicleSelect);
    EXPECT_EQ(Selected(), "ChooseButton") << "the new screen's first control takes the focus";
    EXPECT_TRUE(menu->vehicleStats->ActiveSelf());
    Tap(rl::KeyCode::Escape);
    EXPECT_EQ(menu->state, MenuManager::State::Main);
    EXPECT_EQ(Selected(), "PlayButton");

    Tap(rl::KeyCode::Return);
    EXPECT_EQ(menu->state, MenuManager::State::TrackSelect);
    EXPECT_EQ(menu->trackName->text, "Harbour Coast");
    EXPECT_EQ(menu->bestTime->text, "--:--:--");
    EXPECT_FALSE(menu->trackLength->text.empty());
    Tap(rl::KeyCode::Escape);
    Tap(rl::KeyCode::Escape);
    EXPECT_TRUE(rl::SceneManager::Of(world).QuitRequested()) << "Escape on the main screen quits";
}

}  // namespace
}  // namespace Pelotan::test
