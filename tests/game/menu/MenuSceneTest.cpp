#include <gtest/gtest.h>

#include "engine/EngineComponents.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/EventSystem.h"
#include "game/GameComponents.h"
#include "game/menu/BindingsPage.h"
#include "game/menu/DisplaySettings.h"
#include "game/menu/MenuManager.h"
#include "game/menu/PlayerData.h"
#include "engine/render/QualitySettings.h"
#include "engine/ui/Canvas.h"
#include "tests/support/LogCapture.h"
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
    void TearDown() override {
        // Process-wide display settings: the next test starts at full size.
        rl::QualitySettings::SetRenderScale(1);
        rl::Canvas::SetUserScale(1);
    }
    void Frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) {
            input->BeginFrame(float(dt));
            world.Frame(dt);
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
    EXPECT_EQ(menu->menuVehicles.size(), 5u);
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

TEST_F(MenuScene, TheQuitButtonAtTheFootOfTheMainScreenQuits) {
    for (int i = 0; i < 6; ++i) Tap(rl::KeyCode::DownArrow);
    ASSERT_EQ(Selected(), "QuitButton");
    EXPECT_FALSE(rl::SceneManager::Of(world).QuitRequested());
    Tap(rl::KeyCode::Return);
    EXPECT_TRUE(rl::SceneManager::Of(world).QuitRequested());
}

// A mouse click on nothing clears the focus; keys alone must still get it back.
TEST_F(MenuScene, AnArrowBringsBackALostFocus) {
    Tap(rl::KeyCode::DownArrow);
    rl::EventSystem::Current(world)->SetSelected(nullptr);
    Frames(1);
    EXPECT_EQ(Selected(), "PlayButton");
    Tap(rl::KeyCode::DownArrow);
    EXPECT_EQ(Selected(), "BikesButton");
}

// The controls page by keys alone: a slot waits for the next key; a key another action uses is
// warned about and taken only when pressed again; Escape keeps the old key and stays on the page;
// each choice is stored at once, and reset puts every key back.
TEST_F(MenuScene, ControlsPageRebindsWithKeysAlone) {
    MenuManager* menu = MenuManager::instance;
    ASSERT_NE(menu, nullptr);
    for (int i = 0; i < 3; ++i) Tap(rl::KeyCode::DownArrow);
    ASSERT_EQ(Selected(), "ControlsButton");
    Tap(rl::KeyCode::Return);
    ASSERT_TRUE(menu->controlsPanel->ActiveSelf());
    auto* page = menu->controlsPanel->GetComponentInChildren<BindingsPage>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Selected(), "ThrottleKey");
    auto keyText = [&](const std::string& slot) {
        for (const BindingSlot& s : page->slots)
            if (s.binding == slot) return s.keyText->text;
        return std::string("(no slot)");
    };
    // Every binding of the race has its slot, named as a player reads it.
    EXPECT_EQ(page->slots.size(), ControlBindings::Defaults().All().size());
    EXPECT_EQ(keyText("Throttle"), "Up arrow");
    EXPECT_EQ(keyText("Wheelie"), "2");
    EXPECT_EQ(keyText("Respawn"), "Return");
    EXPECT_EQ(keyText("Nitro"), "Left Shift");
    EXPECT_EQ(keyText("PadNitro"), "A");
    EXPECT_EQ(keyText("PadLookBack"), "Right stick click");

    rl::Prefs& prefs = store.prefs();
    Tap(rl::KeyCode::Return);
    ASSERT_TRUE(page->Capturing());
    EXPECT_EQ(keyText("Throttle"), "Press a key...");
    Tap(rl::KeyCode::I);
    EXPECT_FALSE(page->Capturing());
    EXPECT_EQ(prefs.GetInt("KeyThrottle"), int(rl::KeyCode::I));
    EXPECT_EQ(keyText("Throttle"), "I");
    EXPECT_EQ(Selected(), "ThrottleKey") << "the key taken does not also move or press anything";

    Tap(rl::KeyCode::Return);
    Tap(rl::KeyCode::V);
    EXPECT_TRUE(page->Capturing()) << "V changes the camera: warned, not taken";
    EXPECT_NE(page->message->text.find("already used by Change camera"), std::string::npos) << page->message->text;
    EXPECT_EQ(prefs.GetInt("KeyThrottle"), int(rl::KeyCode::I));
    Tap(rl::KeyCode::V);
    EXPECT_FALSE(page->Capturing()) << "pressed again: shared";
    EXPECT_EQ(prefs.GetInt("KeyThrottle"), int(rl::KeyCode::V));

    Tap(rl::KeyCode::Return);
    Tap(rl::KeyCode::Escape);
    EXPECT_FALSE(page->Capturing());
    EXPECT_TRUE(menu->controlsPanel->ActiveSelf()) << "Escape ended the capture only";
    EXPECT_EQ(prefs.GetInt("KeyThrottle"), int(rl::KeyCode::V));
    EXPECT_EQ(keyText("Throttle"), "V");

    // A pad slot listens to the pad's buttons.
    for (size_t i = 0; i < page->slots.size(); ++i)
        if (page->slots[i].binding == "PadNitro") page->StartCapture(int(i));
    Frames(1);
    Tap(rl::KeyCode::X);
    EXPECT_TRUE(page->Capturing()) << "a keyboard key is no pad button";
    Tap(rl::KeyCode::JoystickButton2);
    EXPECT_EQ(prefs.GetString("PadNitro"), "X");

    page->resetButton->onClick.Invoke();
    Frames(2);
    EXPECT_EQ(prefs.GetInt("KeyThrottle"), int(rl::KeyCode::UpArrow));
    EXPECT_EQ(prefs.GetString("PadNitro"), "A");
    EXPECT_EQ(keyText("Throttle"), "Up arrow");
    Tap(rl::KeyCode::Escape);
    EXPECT_FALSE(menu->controlsPanel->ActiveSelf());
    EXPECT_EQ(menu->state, MenuManager::State::Main);
}

// Waiting for a key gives up after the same real time at any frame rate, keeping the old key.
TEST_F(MenuScene, KeyCaptureGivesUpAfterSixSecondsAtAnyFrameRate) {
    auto* page = MenuManager::instance->controlsPanel->GetComponentInChildren<BindingsPage>(true);
    ASSERT_NE(page, nullptr);
    MenuManager::instance->Controls();
    for (double fps : {20.0, 60.0, 144.0}) {
        page->StartCapture(0);
        Frames(int(5.8 * fps), 1 / fps);
        EXPECT_TRUE(page->Capturing()) << fps << " fps";
        Frames(int(0.4 * fps), 1 / fps);
        EXPECT_FALSE(page->Capturing()) << fps << " fps";
        EXPECT_NE(page->message->text.find("Nothing pressed"), std::string::npos) << page->message->text;
        EXPECT_FALSE(store.prefs().HasKey("KeyThrottle"));
    }
}

// Fullscreen, render scale and UI scale: stepped on the settings screen, applied and stored at once,
// clamped to their ranges, and read back on the next start.
// Software GL starts at half size unless the player stored a scale; a stored full size stays full.
TEST(DisplaySettingsStart, NothingStoredTakesTheRenderersDefault) {
    rl::test::PrefsSandbox store;
    rl::QualitySettings::SetDefaultRenderScale(0.5f);
    DisplaySettings::ApplyStored();
    EXPECT_FLOAT_EQ(rl::QualitySettings::RenderScale(), 0.5f);
    EXPECT_EQ(DisplaySettings::RenderScalePercent(), 50);
    store.prefs().SetFloat("RenderScale", 1.0f);
    DisplaySettings::ApplyStored();
    EXPECT_FLOAT_EQ(rl::QualitySettings::RenderScale(), 1.0f);
    rl::QualitySettings::SetDefaultRenderScale(1);
    rl::QualitySettings::SetRenderScale(1);
}

TEST_F(MenuScene, DisplaySettingsApplyAtOnceAndPersist) {
    MenuManager* menu = MenuManager::instance;
    menu->Settings();
    EXPECT_EQ(menu->renderScale->text, "100 %");
    EXPECT_EQ(menu->uiScale->text, "100 %");
    for (int i = 0; i < 3; ++i) menu->AdjustRenderScale(-1);
    EXPECT_EQ(menu->renderScale->text, "85 %");
    EXPECT_FLOAT_EQ(rl::QualitySettings::RenderScale(), 0.85f);
    for (int i = 0; i < 20; ++i) menu->AdjustRenderScale(-1);
    EXPECT_EQ(menu->renderScale->text, "50 %") << "no lower than half";
    menu->AdjustUiScale(+1);
    EXPECT_EQ(menu->uiScale->text, "100 %") << "no larger than the layout";
    menu->AdjustUiScale(-1);
    EXPECT_FLOAT_EQ(rl::Canvas::UserScale(), 0.95f);
    const float canvasScale = world.FindByName("MenuCanvas")->GetComponent<rl::Canvas>()->ScaleFactor();
    EXPECT_FLOAT_EQ(canvasScale, 0.95f) << "at 1280x720 the menu draws at 95 %";
    menu->fullscreen->isOn = true;
    menu->ToggleFullscreen();
    EXPECT_EQ(store.prefs().GetString("Fullscreen"), "True");
    EXPECT_FLOAT_EQ(store.prefs().GetFloat("RenderScale"), 0.5f);
    EXPECT_EQ(store.prefs().GetInt("UiScale"), 95);

    // The next start reads them back; odd values fall back with one line.
    rl::QualitySettings::SetRenderScale(1);
    rl::Canvas::SetUserScale(1);
    DisplaySettings::ApplyStored();
    EXPECT_FLOAT_EQ(rl::QualitySettings::RenderScale(), 0.5f);
    EXPECT_FLOAT_EQ(rl::Canvas::UserScale(), 0.95f);
    EXPECT_TRUE(DisplaySettings::StoredFullscreen());
    store.prefs().SetFloat("RenderScale", 0.2f);
    store.prefs().SetInt("UiScale", 300);
    rl::test::LogCapture log;
    DisplaySettings::ApplyStored();
    EXPECT_FLOAT_EQ(rl::QualitySettings::RenderScale(), 1.0f);
    EXPECT_FLOAT_EQ(rl::Canvas::UserScale(), 1.0f);
    EXPECT_EQ(log.Count("Stored \"RenderScale\" 0.2 is outside 0.5..1; drawing at full size"), 1u);
    EXPECT_EQ(log.Count("Stored \"UiScale\" 300 is outside 70..100 %; using 100 %"), 1u);
}

}  // namespace
}  // namespace Pelotan::test
