#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <utility>
#include <string>

#include "engine/EngineComponents.h"
#include "engine/core/World.h"
#include "engine/render/Screen.h"
#include "engine/scene/Resources.h"
#include "engine/ui/Button.h"
#include "game/GameComponents.h"
#include "game/input/InputManager.h"
#include "game/input/MobileControlManager.h"
#include "game/input/PlayerControl.h"
#include "game/input/UIButton.h"
#include "game/vehicle/controlHub.h"
#include "tests/game/input/InputRig.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PrefsSandbox.h"

using namespace Pelotan;
using Pelotan::test::InputRig;
using rl::SceneObject;

namespace {

// A finger put on a named on-screen control at `from` and lifted at `to`.
std::string Hold(int finger, const std::string& widget, double from, double to) {
    return "{\"time\":" + std::to_string(from) + ",\"touch\":" + std::to_string(finger) + ",\"phase\":\"Began\",\"on\":\"" + widget +
           "\"},{\"time\":" + std::to_string(to) + ",\"touch\":" + std::to_string(finger) + ",\"phase\":\"Ended\",\"on\":\"" + widget + "\"}";
}

// The race HUD as the game ships it (touch and tilt panels included), the scene's input manager and
// a player bike's hub and control; no race, so nothing but the player's input moves the hub.
struct TouchRig {
    rl::World world;
    std::optional<InputRig> rig;
    InputManager* manager = nullptr;
    MobileControlManager* mobile = nullptr;
    controlHub* hub = nullptr;
    PlayerControl* control = nullptr;

    TouchRig(const std::string& script, InputTypes type) {
        rl::RegisterEngineComponents();
        RegisterGameComponents();
        rl::Screen::SetSize(1280, 720);
        world.MakeCurrent();
        rig.emplace(world, script);
        rig->input->SetScreenSize(1280, 720);
        manager = world.CreateObject("InputManager")->AddComponent<InputManager>();
        manager->autoDetectInputDevice = false;
        SceneObject* hud = rl::Resources::LoadTemplate("HUD/RaceHUD");
        if (hud) world.Instantiate(*hud);
        mobile = MobileControlManager::instance;
        SceneObject* bike = world.CreateObject("Bike");
        hub = bike->AddComponent<controlHub>();
        hub->currentSpeed = 30;  // braking brakes, it does not reverse
        control = bike->AddComponent<PlayerControl>();
        control->inputType = type;
    }
    bool Shown(const char* panel) const {
        SceneObject* o = world.FindByName(panel);
        return o && o->ActiveInHierarchy();
    }
};

struct HubState {
    float gas, thang, horizontal;
    bool bocdau, bocduoi;
};
HubState Read(const controlHub& h) { return {h.gas, h.thang, h.Horizontal, h.bocdau, h.bocduoi}; }

}  // namespace

// Each held touch control writes the hub exactly as its key does once both have ramped up, and lets go
// the same way; the panel is the stored layout's, its buttons reached through real touch events.
TEST(TouchControls, EachControlDrivesTheHubAsItsKeyDoes) {
    const struct {
        const char* widget;
        const char* key;
    } table[] = {{"Accelerate", "UpArrow"}, {"Brake", "DownArrow"}, {"SteerLeft", "LeftArrow"},
                 {"SteerRight", "RightArrow"}, {"Wheelie", "Alpha2"}, {"Stoppie", "L"}};
    for (auto& row : table) {
        SCOPED_TRACE(row.widget);
        // Held from 0.1 s to 1.2 s: the hub at 1 s (longer than the 2/3 s ramp) and at 2 s.
        struct Ride {
            HubState held, released;
            bool touchShown, tiltShown;
        };
        auto ride = [](const std::string& script, InputTypes type) {
            rl::test::PrefsSandbox store;
            store.prefs().SetString("MobileControlType", "Touch");
            TouchRig r(script, type);
            EXPECT_NE(r.mobile, nullptr) << "the HUD carries the touch-control manager";
            Ride out{};
            r.rig->Frames(60);
            out.held = Read(*r.hub);
            out.touchShown = r.Shown("TouchPanel");
            out.tiltShown = r.Shown("TiltPanel");
            r.rig->Frames(60);
            out.released = Read(*r.hub);
            return out;
        };
        const Ride t = ride(InputRig::Script(Hold(0, row.widget, 0.1, 1.2)), InputTypes::Mobile);
        const Ride k = ride(InputRig::Script(std::string("{\"time\":0.1,\"key\":\"") + row.key + "\",\"down\":true},{\"time\":1.2,\"key\":\"" +
                                   row.key + "\",\"down\":false}"),
                            InputTypes::Desktop);
        EXPECT_TRUE(t.touchShown);
        EXPECT_FALSE(t.tiltShown);
        EXPECT_FALSE(k.touchShown) << "the keyboard path shows no touch controls";
        for (auto [a, b] : {std::pair{t.held, k.held}, std::pair{t.released, k.released}}) {
            EXPECT_FLOAT_EQ(a.gas, b.gas);
            EXPECT_FLOAT_EQ(a.thang, b.thang);
            EXPECT_FLOAT_EQ(a.horizontal, b.horizontal);
            EXPECT_EQ(a.bocdau, b.bocdau);
            EXPECT_EQ(a.bocduoi, b.bocduoi);
        }
        const HubState& h = t.held;
        EXPECT_NE(h.gas + h.thang + std::abs(h.horizontal) + float(h.bocdau) + float(h.bocduoi), 0) << "the control did something";
        EXPECT_FLOAT_EQ(t.released.horizontal, 0);
        EXPECT_FALSE(t.released.bocdau || t.released.bocduoi);
    }
}

// One thumb steers while the other holds the throttle; lifting one leaves the other held.
TEST(TouchControls, TwoFingersAtOnce) {
    rl::test::PrefsSandbox store;
    store.prefs().SetString("MobileControlType", "Touch");
    TouchRig r(InputRig::Script(Hold(0, "SteerLeft", 0.1, 1.5) + "," + Hold(1, "Accelerate", 0.2, 3)), InputTypes::Mobile);
    r.rig->Frames(72);  // 1.2 s
    EXPECT_FLOAT_EQ(r.hub->Horizontal, -1);
    EXPECT_FLOAT_EQ(r.hub->gas, 1 / kPedalScale);
    r.rig->Frames(60);  // 2.2 s: the steering thumb lifted at 1.5 s
    EXPECT_FLOAT_EQ(r.hub->Horizontal, 0);
    EXPECT_FLOAT_EQ(r.hub->gas, 1 / kPedalScale);
}

// The stored layout picks the panel and the steering; no stored layout stores "Touch"; tilt with
// nothing to tilt falls back to the steer buttons (logged); an unknown value leaves the scene as it was.
TEST(TouchControls, TheStoredLayoutPicksThePanel) {
    const struct {
        const char* what;
        std::optional<std::string> stored;
        bool tiltSource;
        const char* storedAfter;
        bool touchShown, tiltShown;
        MobileSteerType steer;
        bool steerButtonsRegistered;
        bool warned;
    } table[] = {
        {"first start", std::nullopt, false, "Touch", true, false, MobileSteerType::TouchSteer, true, false},
        {"touch", "Touch", true, "Touch", true, false, MobileSteerType::TouchSteer, true, false},
        {"tilt with a sensor", "Tilt", true, "Tilt", false, true, MobileSteerType::TiltToSteer, false, false},
        {"tilt without a sensor", "Tilt", false, "Tilt", true, false, MobileSteerType::TouchSteer, true, true},
        {"unknown layout", "Sideways", true, "Sideways", false, false, MobileSteerType::TiltToSteer, false, false},
    };
    for (auto& row : table) {
        SCOPED_TRACE(row.what);
        rl::test::LogCapture log;
        rl::test::PrefsSandbox store;
        if (row.stored) store.prefs().SetString("MobileControlType", *row.stored);
        TouchRig r(row.tiltSource ? InputRig::Script(R"({"time":5,"acceleration":[0,-1,0]})") : "", InputTypes::Automatic);
        r.rig->Frames(3);
        EXPECT_EQ(store.prefs().GetString("MobileControlType"), row.storedAfter);
        EXPECT_EQ(r.Shown("TouchPanel"), row.touchShown);
        EXPECT_EQ(r.Shown("TiltPanel"), row.tiltShown);
        EXPECT_EQ(r.control->mobileSteerType, row.steer);
        EXPECT_EQ(bool(r.manager->mobileInput.steerLeft), row.steerButtonsRegistered);
        EXPECT_EQ(bool(r.manager->mobileInput.accelerate), row.touchShown || row.tiltShown) << "only the shown panel's buttons";
        EXPECT_EQ(log.Count("No accelerometer or motion-sensing game pad: tilt steering uses the touch steer buttons in this race"),
                  row.warned ? 1u : 0u);
    }
}

// Tilting steers at three times the sideways acceleration, unclamped past full lock, and not at all
// inside the dead zone (0.02 g); the same at any frame rate.
TEST(TiltControls, SidewaysTiltSteersOutsideTheDeadZone) {
    const struct {
        float x, steer;
    } table[] = {{0.015f, 0}, {-0.019f, 0}, {0.1f, 0.3f}, {-0.25f, -0.75f}, {1 / 3.0f, 1}, {0.5f, 1.5f}, {-0.8f, -2.4f}};
    for (double hz : {20.0, 60.0, 144.0}) {
        for (auto& row : table) {
            SCOPED_TRACE(testing::Message() << hz << " fps, tilt " << row.x << " g");
            rl::test::PrefsSandbox store;
            store.prefs().SetString("MobileControlType", "Tilt");
            TouchRig r(InputRig::Script("{\"time\":0,\"acceleration\":[" + std::to_string(row.x) + ",-0.9,-0.3]}," + Hold(0, "Accelerate", 0.05, 5)),
                       InputTypes::Mobile);
            r.rig->Frames(int(hz), 1 / hz);
            EXPECT_TRUE(r.Shown("TiltPanel"));
            EXPECT_NEAR(r.hub->Horizontal, row.steer, 1e-4f);
            EXPECT_FLOAT_EQ(r.hub->gas, 1 / kPedalScale) << "the tilt panel's throttle";
        }
    }
}

// The button's value rises and falls at its sensitivity per second whatever the frame rate; a press
// and release inside one frame gives only that frame's rise.
TEST(TouchControls, ButtonRampIsTheSameAtAnyFrameRate) {
    rl::RegisterEngineComponents();
    RegisterGameComponents();
    for (double hz : {15.0, 60.0, 150.0}) {  // a third of a second is whole frames
        SCOPED_TRACE(testing::Message() << hz << " fps");
        rl::World world;
        world.MakeCurrent();
        InputRig rig(world);
        auto* b = world.CreateObject("Button")->AddComponent<UIButton>();
        rl::PointerEventData e;
        rig.Frame(1 / hz);
        b->OnPointerDown(e);
        const int third = int(hz / 3 + 0.5);
        rig.Frames(third, 1 / hz);
        EXPECT_NEAR(b->inputValue, 0.5f, 1e-4f) << "half way after a third of a second";
        rig.Frames(int(hz), 1 / hz);
        EXPECT_FLOAT_EQ(b->inputValue, 1);
        b->OnPointerUp(e);
        rig.Frames(third, 1 / hz);
        EXPECT_NEAR(b->inputValue, 0.5f, 1e-4f);
        rig.Frames(int(hz), 1 / hz);
        EXPECT_FLOAT_EQ(b->inputValue, 0);
        b->OnPointerDown(e);
        b->OnPointerUp(e);
        rig.Frame(1 / hz);
        EXPECT_FLOAT_EQ(b->inputValue, 0) << "released again before the frame ran";
        b->OnPointerDown(e);
        rig.Frame(1 / hz);
        b->OnPointerUp(e);
        EXPECT_NEAR(b->inputValue, 1.5f / float(hz), 1e-5f);
    }
}

// The click buttons are wired once however often the controls are set up: a pause button wired twice
// would pause and resume on one tap.
TEST(TouchControls, ClickButtonsAreWiredOnce) {
    rl::test::PrefsSandbox store;
    store.prefs().SetString("MobileControlType", "Touch");
    TouchRig r("", InputTypes::Mobile);
    r.rig->Frames(2);
    SceneObject* respawn = r.world.FindByName("Respawn");
    ASSERT_NE(respawn, nullptr);
    auto* click = respawn->GetComponent<rl::Button>();
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(click->onClick.ListenerCount(), 1u);
    r.mobile->UpdateControls(r.control);
    r.mobile->SetMobileUiButtons();
    EXPECT_EQ(click->onClick.ListenerCount(), 1u);
}
