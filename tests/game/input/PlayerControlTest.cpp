/*
 * Feeds PlayerControl scripted keys, pad axes, tilt and pressed buttons and checks what arrives in
 * the bike's controlHub. PlayerRig builds the smallest world for that: input service first, then
 * the InputManager, then a bike with a hub and a control. Tests change the rig's fields after
 * construction and before the first frame, run whole frames, and read the hub or the manager
 * afterwards. The respawn test uses a fixture race track instead, because it needs a started race,
 * route nodes and Statistics.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/EngineComponents.h"
#include "engine/core/World.h"
#include "game/GameComponents.h"
#include "game/input/InputManager.h"
#include "game/input/PlayerControl.h"
#include "game/input/UIButton.h"
#include "game/race/RaceManager.h"
#include "game/race/Statistics.h"
#include "game/vehicle/controlHub.h"
#include "tests/game/input/InputRig.h"
#include "tests/support/FixtureTrack.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PrefsSandbox.h"

using namespace Pelotan;
using Pelotan::test::InputRig;
using Pelotan::test::kFullGas;
using rl::SceneObject;

namespace {


// A bike hub with the player's control and the scene's input manager; nothing else moves it.
struct PlayerRig {
    // Declared before rig because InputRig keeps a reference to it; members are destroyed in
    // reverse order, so the world outlives that reference.
    rl::World world;
    // Optional because an InputRig needs its world and script at construction, and it may only be
    // built once the components are registered and the world is current.
    std::optional<InputRig> rig;
    // These three point at components on objects created in world, so they are to be used only
    // while the rig lives.
    InputManager* manager = nullptr;
    controlHub* hub = nullptr;
    PlayerControl* control = nullptr;

    // The device is only the starting choice: automatic detection is left as the InputManager has
    // it, and a test that needs the device to stay put has to switch detection off itself.
    PlayerRig(const std::string& script, InputTypes type, InputDevice device) {
        rl::RegisterEngineComponents();
        RegisterGameComponents();
        world.MakeCurrent();
        rig.emplace(world, script);
        manager = world.CreateObject("InputManager")->AddComponent<InputManager>();
        manager->inputDevice = device;
        SceneObject* bike = world.CreateObject("Bike");
        hub = bike->AddComponent<controlHub>();
        control = bike->AddComponent<PlayerControl>();
        control->inputType = type;
    }
    // Makes an on-screen button without a HUD or touch events: the pressed flag is set directly
    // and the value then ramps up over the following frames. The caller still has to hand the
    // button to the manager's mobileInput.
    UIButton* Button(ButtonAction action, bool pressed) {
        auto* b = world.CreateObject(rl::EnumToString(action))->AddComponent<UIButton>();
        b->buttonAction = action;
        b->buttonPressed = pressed;
        return b;
    }
};

}  // namespace

// Every control path through SendInputs: scaling, wheelie and stoppie overrides, the reverse switch,
// auto-acceleration and unclamped tilt.
TEST(PlayerControlMapping, InputsReachTheHubAsTheBikeExpects) {
    // The on-screen button a row holds down. None leaves mobileInput unset, which the mobile
    // auto-acceleration row depends on.
    enum class Touch { None, Accelerate, SteerRight };
    // The rows also show which inputs override others. A wheelie gives gas 0.9 both with full
    // throttle (keyboard row) and with no throttle (pad row), so it replaces the throttle instead
    // of scaling it. A stoppie gives thang 0.1 with no brake held.
    const struct {
        const char* what;
        InputTypes type;
        InputDevice device;
        const char* events;
        // In km/h, and the switch for reversing: a held brake at 4 sets reverse, at 4.1 it does
        // not, while thang is 1.112 in both cases.
        float speed;
        bool autoAcceleration;
        Touch touch;
        // Matters to the mobile rows: tilt steers at three times the sideways acceleration, so 0.5
        // g gives 1.5, whereas touch steering takes the buttons and ends at 1.
        MobileSteerType steer;
        float gas, thang, horizontal;
        bool reverse, wheelie, stoppie;
    } table[] = {
        {"keyboard full throttle", InputTypes::Desktop, InputDevice::Keyboard, R"({"time":0,"key":"UpArrow","down":true})",
         30, false, Touch::None, MobileSteerType::TiltToSteer, kFullGas, 0, 0, false, false, false},
        {"keyboard throttle with wheelie", InputTypes::Desktop, InputDevice::Keyboard,
         R"({"time":0,"key":"UpArrow","down":true},{"time":0,"key":"Alpha2","down":true})", 30, false, Touch::None,
         MobileSteerType::TiltToSteer, 0.9f, 0, 0, false, true, false},
        {"keyboard stoppie without brake", InputTypes::Desktop, InputDevice::Keyboard, R"({"time":0,"key":"L","down":true})",
         30, false, Touch::None, MobileSteerType::TiltToSteer, 0, 0.1f, 0, false, false, true},
        {"keyboard brake at 4 km/h reverses", InputTypes::Desktop, InputDevice::Keyboard,
         R"({"time":0,"key":"DownArrow","down":true})", 4, false, Touch::None, MobileSteerType::TiltToSteer, 0, 1.112f, 0,
         true, false, false},
        {"keyboard brake at 4.1 km/h brakes", InputTypes::Desktop, InputDevice::Keyboard,
         R"({"time":0,"key":"S","down":true})", 4.1f, false, Touch::None, MobileSteerType::TiltToSteer, 0, 1.112f, 0,
         false, false, false},
        {"keyboard steer left", InputTypes::Desktop, InputDevice::Keyboard, R"({"time":0,"key":"LeftArrow","down":true})",
         30, false, Touch::None, MobileSteerType::TiltToSteer, 0, 0, -1, false, false, false},
        {"keyboard auto-acceleration untouched", InputTypes::Desktop, InputDevice::Keyboard, "", 30, true, Touch::None,
         MobileSteerType::TiltToSteer, kFullGas, 0, 0, false, false, false},
        {"pad full throttle", InputTypes::Desktop, InputDevice::XboxController,
         R"({"time":0,"padAxis":"RightTrigger","value":1})", 30, false, Touch::None, MobileSteerType::TiltToSteer,
         kFullGas, 0, 0, false, false, false},
        {"pad throttle and brake above 4 km/h", InputTypes::Desktop, InputDevice::XboxController,
         R"({"time":0,"padAxis":"RightTrigger","value":1},{"time":0,"padAxis":"LeftTrigger","value":1})", 20, false,
         Touch::None, MobileSteerType::TiltToSteer, kFullGas, 1.112f, 0, false, false, false},
        {"pad brake standing reverses", InputTypes::Desktop, InputDevice::XboxController,
         R"({"time":0,"padAxis":"LeftTrigger","value":1})", 0, false, Touch::None, MobileSteerType::TiltToSteer, 0,
         1.112f, 0, true, false, false},
        {"pad stick and wheelie button", InputTypes::Desktop, InputDevice::XboxController,
         R"({"time":0,"padAxis":"LeftX","value":0.5},{"time":0,"key":"JoystickButton5","down":true})", 30, false,
         Touch::None, MobileSteerType::TiltToSteer, 0.9f, 0, 0.5f, false, true, false},
        {"pad auto-acceleration untouched", InputTypes::Desktop, InputDevice::XboxController, "", 30, true, Touch::None,
         MobileSteerType::TiltToSteer, kFullGas, 0, 0, false, false, false},
        {"mobile auto-acceleration without buttons", InputTypes::Mobile, InputDevice::Keyboard, "", 30, true, Touch::None,
         MobileSteerType::TiltToSteer, kFullGas, 0, 0, false, false, false},
        {"automatic path auto-acceleration", InputTypes::Automatic, InputDevice::Keyboard, "", 30, true, Touch::None,
         MobileSteerType::TouchSteer, kFullGas, 0, 0, false, false, false},
        {"mobile accelerate button held", InputTypes::Mobile, InputDevice::Keyboard, "", 30, false, Touch::Accelerate,
         MobileSteerType::TiltToSteer, kFullGas, 0, 0, false, false, false},
        {"tilt beyond a third of 1 g is not clamped", InputTypes::Mobile, InputDevice::Keyboard,
         R"({"time":0,"acceleration":[0.5,-0.8,0]})", 30, false, Touch::None, MobileSteerType::TiltToSteer, 0, 0, 1.5f,
         false, false, false},
        {"touch steer right", InputTypes::Mobile, InputDevice::Keyboard, "", 30, false, Touch::SteerRight,
         MobileSteerType::TouchSteer, 0, 0, 1, false, false, false},
    };
    for (auto& row : table) {
        // A fresh store for each row, so one row's AutoAcceleration cannot reach the next. The
        // value is the text "True" or "False", written before the rig exists so that it is there
        // whenever it is read.
        rl::test::PrefsSandbox store;
        store.prefs().SetString("AutoAcceleration", row.autoAcceleration ? "True" : "False");
        PlayerRig p(InputRig::Script(row.events), row.type, row.device);
        // Keeps the row's device: with detection on, a key or pad event in the script could change
        // it halfway through.
        p.manager->autoDetectInputDevice = false;
        p.control->mobileSteerType = row.steer;
        if (row.touch == Touch::Accelerate) p.manager->mobileInput.accelerate = p.Button(ButtonAction::Accelerate, true);
        // Touch steering gets both buttons, the left one unpressed, so the expected 1 comes from
        // the right button alone.
        if (row.touch == Touch::SteerRight) {
            p.manager->mobileInput.steerRight = p.Button(ButtonAction::SteerRight, true);
            p.manager->mobileInput.steerLeft = p.Button(ButtonAction::SteerLeft, false);
        }
        p.hub->currentSpeed = row.speed;
        p.rig->Frames(60);  // keyboard axes and touch buttons ramp up within a second

        EXPECT_FLOAT_EQ(p.hub->gas, row.gas) << row.what;
        EXPECT_FLOAT_EQ(p.hub->thang, row.thang) << row.what;
        EXPECT_NEAR(p.hub->Horizontal, row.horizontal, 1e-3f) << row.what;  // pad sticks rescale past the dead zone
        EXPECT_EQ(p.hub->reverse, row.reverse) << row.what;
        // bocdau is the hub's wheelie flag and bocduoi its stoppie flag.
        EXPECT_EQ(p.hub->bocdau, row.wheelie) << row.what;
        EXPECT_EQ(p.hub->bocduoi, row.stoppie) << row.what;
    }
}

// The throttle key is held from time 0 for half a second, so a gas of 0 shows that the control
// stopped working, not that it had nothing to pass on.
TEST(PlayerControlMapping, WithoutAnInputManagerItLogsAndSwitchesItselfOff) {
    rl::test::LogCapture log;
    rl::World world;
    rl::RegisterEngineComponents();
    RegisterGameComponents();
    world.MakeCurrent();
    InputRig rig(world, InputRig::Script(R"({"time":0,"key":"UpArrow","down":true})"));
    SceneObject* bike = world.CreateObject("Bike");
    auto* hub = bike->AddComponent<controlHub>();
    auto* control = bike->AddComponent<PlayerControl>();
    control->inputType = InputTypes::Desktop;
    rig.Frames(30);
    EXPECT_TRUE(log.ContainsExactly(
        "No Input Manager Found! Please Create an Input Manager by going to Window/Pelotan/RaceComponents"));
    EXPECT_FALSE(control->Enabled());
    EXPECT_EQ(hub->gas, 0);
}

// ---- devices ------------------------------------------------------------------------------------

TEST(InputDevices, PadTakesOverOnInputAndAStickOffCentreKeepsItSelected) {
    // Detection stays on here. Frame counts are cumulative at 60 a second: 12, 48 and 78 frames
    // stop at 0.2, 0.8 and 1.3 s, each between two events of the script.
    rl::test::LogCapture log;
    rl::test::PrefsSandbox store;
    PlayerRig p(InputRig::Script(R"({"time":0.1,"key":"JoystickButton0","down":true},
                          {"time":0.3,"key":"JoystickButton0","down":false},
                          {"time":0.3,"padAxis":"LeftX","value":0.05},
                          {"time":0.5,"key":"Space","down":true},
                          {"time":0.7,"key":"Space","down":false},
                          {"time":0.9,"padAxis":"LeftX","value":0},
                          {"time":1.1,"key":"W","down":true})"),
                InputTypes::Desktop, InputDevice::Keyboard);
    p.rig->Frames(12);  // 0.2 s
    EXPECT_EQ(p.manager->inputDevice, InputDevice::XboxController);
    // The button has been down for about 0.1 s by now, so a count of 1 also shows that the message
    // comes with the change and not with each frame of input.
    EXPECT_EQ(log.Count("Switched to Controller input"), 1u);

    p.rig->Frames(36);  // 0.8 s: a key went down while the stick rests slightly off centre
    // The button was released at 0.3 s, so it is the stick at 0.05 that still counts as pad input
    // and outweighs the Space key.
    EXPECT_TRUE(p.manager->DetectControllerInput());
    EXPECT_EQ(p.manager->inputDevice, InputDevice::XboxController);
    EXPECT_EQ(log.Count("Switched to Keyboard input"), 0u);

    p.rig->Frames(30);  // 1.3 s: stick centred, then a key
    EXPECT_FALSE(p.manager->DetectControllerInput());
    EXPECT_EQ(p.manager->inputDevice, InputDevice::Keyboard);
    EXPECT_EQ(log.Count("Switched to Keyboard input"), 1u);
    EXPECT_EQ(log.Count("Switched to Controller input"), 1u);
}

// ---- respawn ------------------------------------------------------------------------------------

TEST(PlayerControlRespawn, PadButtonRespawnsEveryHeldFrameTheKeyOnlyWhenItGoesDown) {
    const struct {
        const char* what;
        InputDevice device;
        const char* key;
        int expected;
    } table[] = {{"pad respawn button held 5 frames", InputDevice::XboxController, "JoystickButton3", 5},
                 {"keyboard respawn key held 5 frames", InputDevice::Keyboard, "Return", 1}};
    for (auto& row : table) {
        rl::test::PrefsSandbox store;
        rl::test::FixtureTrack t;
        // The race and the player template are set up before StartAndSpawn, so the race starts
        // with these values and the spawned player carries the PlayerControl.
        t.race->loadRacePreferences = false;
        t.race->totalRacers = 1;
        t.race->countdownDelay = 0;
        t.race->countdownFrom = 0;
        t.playerTemplate->AddComponent<PlayerControl>()->inputType = InputTypes::Desktop;
        auto* manager = t.world.CreateObject("InputManager")->AddComponent<InputManager>();
        manager->inputDevice = row.device;
        manager->autoDetectInputDevice = false;
        InputRig rig(t.world);
        t.StartAndSpawn();
        ASSERT_TRUE(t.RunUntil([&] { return t.race->raceStarted; }, 5));
        SceneObject* player = t.Player();
        // Takes the fixture's own rider off the player, leaving PlayerControl to act on it during
        // the counted frames.
        t.world.DestroyImmediate(player->GetComponent<rl::test::ScriptedRider>());
        auto* stats = player->GetComponent<Statistics>();
        // Respawning goes by the last passed node; the bike is expected 0.1 above it.
        stats->lastPassedNode = t.nodes[3];
        const rl::Vector3 spot = t.nodes[3]->transform.Position() + rl::Vector3{0, 0.1f, 0};

        int respawns = 0;
        rl::KeyCode key = rl::KeyCode::None;
        ASSERT_TRUE(rl::KeyCodeFromName(row.key, key));
        for (int frame = 0; frame < 5; ++frame) {
            // Moves the bike away before each frame, so being at the spot afterwards means a
            // respawn in that very frame. Without this, one respawn would leave it there and be
            // counted again in later frames.
            player->transform.SetPosition({200, 0, 200});
            // The two halves of InputRig::Frame are run separately so that the key goes down
            // between them, inside the first frame. It is not released, so the other four frames
            // see it held.
            rig.input->BeginFrame(1.0f / 60);
            if (frame == 0) rig.input->PressKey(key);
            t.world.Frame(1.0 / 60);
            if (rl::Vector3::Distance(player->transform.Position(), spot) < 1e-3f) ++respawns;
        }
        EXPECT_EQ(respawns, row.expected) << row.what;
    }
}
