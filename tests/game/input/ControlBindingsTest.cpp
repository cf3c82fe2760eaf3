/*
 * Checks how stored key and button choices reach the race, from the preferences through the
 * bindings to the throttle and wheelie on the bike's hub. The first test plays scripted key events
 * through the full input path; the other two call the bindings directly, once with nothing stored
 * and once with damaged values. Each case has its own preferences sandbox, so no choice carries
 * over to the next. Preferences must be written before the input manager is created or the
 * bindings are read, because later writes would be missed.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/EngineComponents.h"
#include "engine/core/World.h"
#include "game/GameComponents.h"
#include "game/input/ControlBindings.h"
#include "game/input/InputManager.h"
#include "game/input/PlayerControl.h"
#include "game/vehicle/controlHub.h"
#include "tests/game/input/InputRig.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PrefsSandbox.h"

using namespace Pelotan;
using Pelotan::test::InputRig;
using Pelotan::test::kFullGas;

namespace {


// The race's input path as a track scene has it: the input manager (which reads the stored
// bindings when it is created) and the player's control on a hub.
struct RaceInput {
    rl::World world;
    // Optional because the rig can be built only in the constructor body, once the component types
    // are registered and the world is current.
    std::optional<InputRig> rig;
    InputManager* manager = nullptr;
    controlHub* hub = nullptr;

    // Takes the inside of the event list: the text is wrapped as {"events": [ ... ]}, so a caller
    // passes one JSON object, or several separated by commas.
    RaceInput(const std::string& events, InputDevice device) {
        rl::RegisterEngineComponents();
        RegisterGameComponents();
        world.MakeCurrent();
        rig.emplace(world, R"({"events": [)" + events + "]}");
        // The bindings are read during this call, so whatever a test wants stored has to be in the
        // preferences before a RaceInput is constructed.
        manager = world.CreateObject("InputManager")->AddComponent<InputManager>();
        manager->inputDevice = device;
        // Keeps the device chosen above; with detection on, the device might no longer be the one
        // the row is about.
        manager->autoDetectInputDevice = false;
        rl::SceneObject* bike = world.CreateObject("Bike");
        hub = bike->AddComponent<controlHub>();
        bike->AddComponent<PlayerControl>()->inputType = InputTypes::Desktop;
        hub->currentSpeed = 30;
    }
};

}  // namespace

// Rebound keys and buttons are what the race rides on; the keys they replaced do nothing any more,
// the untouched second key still works, and menu navigation keeps the arrows.
TEST(ControlBindings, StoredChoicesDriveTheRaceAndMenusKeepTheirKeys) {
    // Each row presses one key at time 0 and never releases it, then states the gas and wheelie
    // expected on the hub. The wheelie rows expect 0.9 gas although no throttle key is down, so
    // the wheelie control brings its own gas. Rows for a replaced key expect 0 and false.
    const struct {
        const char* what;
        InputDevice device;
        const char* events;
        float gas;
        bool wheelie;
    } table[] = {
        {"rebound throttle key", InputDevice::Keyboard, R"({"time":0,"key":"I","down":true})", kFullGas, false},
        {"the old throttle key is free", InputDevice::Keyboard, R"({"time":0,"key":"UpArrow","down":true})", 0, false},
        {"the second throttle key stays", InputDevice::Keyboard, R"({"time":0,"key":"W","down":true})", kFullGas, false},
        {"rebound wheelie key", InputDevice::Keyboard, R"({"time":0,"key":"K","down":true})", 0.9f, true},
        {"the old wheelie key is free", InputDevice::Keyboard, R"({"time":0,"key":"Alpha2","down":true})", 0, false},
        {"rebound pad wheelie button", InputDevice::XboxController, R"({"time":0,"key":"JoystickButton2","down":true})", 0.9f, true},
        {"the old pad wheelie button is free", InputDevice::XboxController, R"({"time":0,"key":"JoystickButton5","down":true})", 0, false},
    };
    for (const auto& row : table) {
        // Declared before the race so that it is filled first and outlives the input manager that
        // reads from it.
        rl::test::PrefsSandbox store;
        store.prefs().SetInt("KeyThrottle", int(rl::KeyCode::I));
        store.prefs().SetInt("KeyWheelie", int(rl::KeyCode::K));
        // Pad choices are stored as button names and keys as key code numbers. "X" is the button
        // the rows press as JoystickButton2.
        store.prefs().SetString("PadWheelie", "X");
        RaceInput race(row.events, row.device);
        // The key stays down for 60 frames, so the exact comparison below sees the settled gas
        // rather than a value on its way up.
        race.rig->Frames(60);
        EXPECT_FLOAT_EQ(race.hub->gas, row.gas) << row.what;
        EXPECT_EQ(race.hub->bocdau, row.wheelie) << row.what;
    }

    rl::test::PrefsSandbox store;
    store.prefs().SetInt("KeyThrottle", int(rl::KeyCode::I));
    RaceInput race(R"({"time":0,"key":"UpArrow","down":true})", InputDevice::Keyboard);
    race.rig->Frames(30);
    // The same key press is read through two axes: the menu axis answers the arrow with 1, while
    // the driving axis, rebound to I, stays at 0.
    EXPECT_FLOAT_EQ(race.rig->input->GetAxisRaw("UiVertical"), 1) << "menus still move up with the arrow";
    EXPECT_FLOAT_EQ(race.rig->input->GetAxisRaw("Vertical"), 0);
    const ControlBindings now = ControlBindings::Of(*race.manager, race.rig->input);
    EXPECT_EQ(now.Find("Throttle")->key, int(rl::KeyCode::I)) << "the controls page reads back what the race reads";
    // Rebinding the first throttle key leaves the second alone, so W is still reported.
    EXPECT_EQ(now.Find("ThrottleAlt")->key, int(rl::KeyCode::W));
}

// A scene's own keys stay as authored until the player has chosen something.
TEST(ControlBindings, NothingStoredLeavesTheScenesKeys) {
    // Stays empty for the whole test; that is the case under test.
    rl::test::PrefsSandbox store;
    rl::RegisterEngineComponents();
    RegisterGameComponents();
    rl::World world;
    InputRig rig(world);
    rl::SceneObject* o = world.CreateObject("InputManager");
    // Fields are authored before creation, as a scene file sets them.
    auto* manager = o->AddComponent<InputManager>();
    // Differs from the default, Left Shift, so the check below would notice if applying an empty
    // store wrote defaults over the scene's key.
    manager->keyboardInput.nitroKey = int(rl::KeyCode::F);
    ControlBindings::ApplyStored(store.prefs(), *manager, rig.input);
    EXPECT_EQ(manager->keyboardInput.nitroKey, int(rl::KeyCode::F));
    EXPECT_EQ(ControlBindings::Of(*manager, rig.input).Find("Throttle")->key, int(rl::KeyCode::UpArrow));
}

// A damaged stored binding keeps its default with one line naming the key; the others still apply.
TEST(ControlBindings, DamagedStoredValuesFallBackWithOneLineEach) {
    // Each row damages one entry, filling either the number or the text. Mouse0 (323) and
    // JoystickButton3 (333) are real key codes but still refused, because a keyboard binding
    // accepts neither mouse nor pad buttons. The "Q" row stores text where a number belongs.
    const struct {
        const char* key;
        std::optional<int> number;
        std::optional<std::string> text;
        const char* line;  // nullptr: the store itself reports the wrong kind
    } table[] = {
        {"KeyNitro", 9999, std::nullopt, "Stored \"KeyNitro\" 9999 is not a key; using Left Shift"},
        {"KeyNitro", int(rl::KeyCode::Mouse0), std::nullopt, "Stored \"KeyNitro\" 323 is not a key; using Left Shift"},
        {"KeyNitro", int(rl::KeyCode::JoystickButton3), std::nullopt, "Stored \"KeyNitro\" 333 is not a key; using Left Shift"},
        {"KeyNitro", 0, std::nullopt, "Stored \"KeyNitro\" 0 is not a key; using Left Shift"},
        {"KeyNitro", std::nullopt, std::string("Q"), nullptr},
        {"PadNitro", std::nullopt, std::string("Z"), "Stored \"PadNitro\" \"Z\" is not a pad button; using A"},
        {"PadNitro", std::nullopt, std::string(""), "Stored \"PadNitro\" \"\" is not a pad button; using A"},
    };
    for (const auto& row : table) {
        rl::test::PrefsSandbox store;
        if (row.number) store.prefs().SetInt(row.key, *row.number);
        if (row.text) store.prefs().SetString(row.key, *row.text);
        store.prefs().SetInt("KeyPause", int(rl::KeyCode::P));
        // Capturing starts after the writes and before the read, so the lines counted are those
        // from reading the bindings.
        rl::test::LogCapture log;
        const ControlBindings b = ControlBindings::Stored(store.prefs());
        // Both nitro defaults are checked in every row: the damaged one must fall back, and the
        // other, never stored, must be unaffected.
        EXPECT_EQ(b.Find("Nitro")->key, int(rl::KeyCode::LeftShift)) << row.key;
        EXPECT_EQ(b.Find("PadNitro")->button, "A") << row.key;
        EXPECT_EQ(b.Find("Pause")->key, int(rl::KeyCode::P)) << "a sound value beside it still counts";
        if (row.line) EXPECT_EQ(log.Count(row.line), 1u) << row.line;
        size_t naming = 0;
        // Adds 1 for each line that contains the key. This also covers the row without an expected
        // text, where the wording is left open but there must still be exactly one line.
        for (const auto& l : log.Lines()) naming += l.text.find(row.key) != std::string::npos;
        EXPECT_EQ(naming, 1u) << "exactly one line about " << row.key;
    }
}
