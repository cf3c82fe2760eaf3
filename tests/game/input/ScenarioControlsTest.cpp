#include <gtest/gtest.h>

#include <string>

#include "engine/EngineComponents.h"
#include "engine/core/World.h"
#include "engine/render/Screen.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "game/GameComponents.h"
#include "game/input/keyboardControls.h"
#include "game/input/mobileControls.h"
#include "game/vehicle/controlHub.h"
#include "tests/game/input/InputRig.h"

using namespace Pelotan;
using Pelotan::test::InputRig;
using rl::SceneObject;
using rl::Vector2;

namespace {

// The "gameScenario" object with its hub, which both direct controls write.
controlHub* Scenario(rl::World& world) { return world.CreateObject("gameScenario")->AddComponent<controlHub>(); }

}  // namespace

// The fixed key map: wheelie key, lean steps, rear brake, restarts, a reverse flag for one frame only
// and the stoppie key, frame by frame.
TEST(ScenarioKeyboard, KeysWriteTheScenarioHub) {
    rl::RegisterEngineComponents();
    RegisterGameComponents();
    rl::World world;
    world.MakeCurrent();
    InputRig rig(world, InputRig::Script(R"({"time":0.06,"key":"F","down":true},{"time":0.06,"key":"C","down":true},
                                  {"time":0.06,"key":"X","down":true},{"time":0.06,"key":"RightShift","down":true},
                                  {"time":0.5,"key":"F","down":false},{"time":0.5,"key":"Alpha2","down":true},
                                  {"time":0.5,"key":"E","down":true},{"time":0.5,"key":"Q","down":true},
                                  {"time":1.0,"key":"Alpha2","down":false},{"time":1.0,"key":"L","down":true},
                                  {"time":1.0,"key":"UpArrow","down":true})"));
    controlHub* hub = Scenario(world);
    auto* keys = world.CreateObject("Keys")->AddComponent<keyboardControls>();
    rig.Frames(5);  // 0.067 s: the keys went down in this frame
    ASSERT_EQ(keys->outsideControls.Get(), hub);
    EXPECT_TRUE(hub->reverse) << "on the frame C goes down";
    EXPECT_TRUE(hub->ESPMode);
    EXPECT_TRUE(hub->rearBrakeOn);
    EXPECT_TRUE(hub->fullRestartBike);
    EXPECT_FLOAT_EQ(hub->VerticalMassShift, 0.1f);
    rig.Frame();
    EXPECT_FALSE(hub->reverse) << "held C: no longer";
    EXPECT_FLOAT_EQ(hub->VerticalMassShift, 0.2f);
    rig.Frames(30);  // 0.58 s: F held long enough to reach the end, then released
    EXPECT_FLOAT_EQ(hub->VerticalMassShift, 0) << "neither lean key: back to 0";
    EXPECT_FLOAT_EQ(hub->Vertical, 1) << "the wheelie key";
    EXPECT_NEAR(hub->HorizontalMassShift, 0, 1e-6f) << "both side lean keys cancel out";
    rig.Frames(30);  // 1.08 s: throttle with the stoppie key
    EXPECT_TRUE(hub->bocduoi);
    EXPECT_FLOAT_EQ(hub->Vertical, -1);
}

// Throttle reaches the scenario hub scaled like the pedals; braking passes unscaled; nothing is
// written without a "gameScenario" object.
TEST(ScenarioKeyboard, ThrottleScaledBrakeUnscaledAndNoScenarioNoWrites) {
    rl::RegisterEngineComponents();
    RegisterGameComponents();
    for (const char* key : {"UpArrow", "DownArrow"}) {
        rl::World world;
        world.MakeCurrent();
        InputRig rig(world, InputRig::Script(std::string("{\"time\":0,\"key\":\"") + key + "\",\"down\":true}"));
        controlHub* hub = Scenario(world);
        controlHub* other = world.CreateObject("Bike")->AddComponent<controlHub>();
        world.CreateObject("Keys")->AddComponent<keyboardControls>();
        rig.Frames(60);
        EXPECT_FLOAT_EQ(hub->Vertical, std::string(key) == "UpArrow" ? 1 / kPedalScale : -1) << key;
        EXPECT_EQ(other->Vertical, 0);
    }
    rl::World world;
    world.MakeCurrent();
    InputRig rig(world, InputRig::Script(R"({"time":0,"key":"UpArrow","down":true})"));
    controlHub* bike = world.CreateObject("Bike")->AddComponent<controlHub>();
    auto* keys = world.CreateObject("Keys")->AddComponent<keyboardControls>();
    rig.Frames(30);
    EXPECT_EQ(keys->outsideControls.Get(), nullptr);
    EXPECT_FALSE(bike->ESPMode);
}

namespace {

// Two stick backgrounds (pivot at the bottom-right corner, each with its knob) on a 1280x720 canvas:
// the right one in the right half, the left one low in the left half.
struct Sticks {
    rl::World world;
    controlHub* hub = nullptr;
    mobileControls* sticks = nullptr;
    rl::Image* right = nullptr;
    rl::Image* left = nullptr;

    Sticks() {
        rl::RegisterEngineComponents();
        RegisterGameComponents();
        rl::Screen::SetSize(1280, 720);
        world.MakeCurrent();
        hub = Scenario(world);
        SceneObject* canvas = rl::UiFactory::CreateCanvas(world, "Canvas");
        sticks = rl::UiFactory::CreatePanel(*canvas, "Sticks", {0, 0, 0, 0})->Object().AddComponent<mobileControls>();
        right = Stick(*canvas, "RightStick", {1100, 60});
        left = Stick(*canvas, "LeftStick", {300, 20});
        sticks->bgImgJoyRight.Reset(right);
        sticks->bgImgJoyLeft.Reset(left);
        world.Frame(1 / 60.0);
    }
    static rl::Image* Stick(SceneObject& canvas, const std::string& name, Vector2 bottomRight) {
        rl::Image* bg = rl::UiFactory::CreateImage(canvas, name, {1, 1, 1, 0.3f}, {200, 200});
        bg->GetComponent<rl::RectTransform>()->Place({0, 0}, {1, 0}, bottomRight, {200, 200});
        rl::UiFactory::CreateImage(bg->Object(), "Knob", {1, 1, 1, 0.6f}, {60, 60});
        return bg;
    }
    void Drag(Vector2 at) {
        rl::PointerEventData e;
        e.position = at;
        sticks->OnDrag(e);
    }
};

}  // namespace

// Stick deflections: centre, straight up, a corner held to length 1, the halves of the screen and the
// 170-pixel limit of the left stick, and the release that clears everything.
TEST(ScenarioSticks, DragsDeflectTheSticksWithinTheirLimits) {
    Sticks s;
    ASSERT_EQ(s.sticks->outsideControls.Get(), s.hub);
    ASSERT_NE(s.sticks->joystickImg.Get(), nullptr) << "the knob is the background's first child";
    s.Drag({1000, 160});  // centre of the right stick
    EXPECT_NEAR(s.hub->Horizontal, 0, 1e-5f);
    EXPECT_NEAR(s.hub->Vertical, 0, 1e-5f);
    s.Drag({1000, 260});  // top edge, middle
    EXPECT_NEAR(s.hub->Vertical, 1, 1e-5f);
    EXPECT_NEAR(s.hub->Horizontal, 0, 1e-5f);
    s.Drag({1100, 260});  // top-right corner
    EXPECT_NEAR(s.sticks->inputVector.Magnitude(), 1, 1e-5f) << "not 1.41";
    EXPECT_NEAR(s.hub->Horizontal, 0.7071f, 1e-4f);
    const Vector2 knob = s.sticks->joystickImg->GetComponent<rl::RectTransform>()->anchoredPosition;
    EXPECT_NEAR(knob.x, 0.7071f * 100, 1e-2f);
    EXPECT_NEAR(knob.y, 0.7071f * 100, 1e-2f);

    s.Drag({250, 100});  // left stick, low: leans the rider
    EXPECT_NEAR(s.hub->HorizontalMassShift, 0.5f, 1e-5f);
    EXPECT_NEAR(s.hub->VerticalMassShift, -0.2f, 1e-5f);
    s.Drag({250, 190});  // inside the left stick but above 170 pixels: ignored
    EXPECT_NEAR(s.hub->VerticalMassShift, -0.2f, 1e-5f);

    // A right stick reaching into the left half ignores drags there.
    s.right->GetComponent<rl::RectTransform>()->Place({0, 0}, {1, 0}, {700, 60}, {200, 200});
    s.Drag({1100, 260});
    const float before = s.hub->Horizontal;
    s.Drag({560, 160});
    EXPECT_FLOAT_EQ(s.hub->Horizontal, before);

    rl::PointerEventData up;
    s.sticks->OnPointerUp(up);
    EXPECT_EQ(s.hub->Horizontal, 0);
    EXPECT_EQ(s.hub->Vertical, 0);
    EXPECT_EQ(s.hub->HorizontalMassShift, 0);
    EXPECT_EQ(s.hub->VerticalMassShift, 0);
    EXPECT_EQ(s.sticks->inputVector.Magnitude(), 0);
    EXPECT_EQ(s.sticks->joystickImg->GetComponent<rl::RectTransform>()->anchoredPosition.x, 0);
}

// The named buttons under the pointer set their hub flags; the stability switch toggles.
TEST(ScenarioSticks, NamedButtonsSetTheirFlags) {
    Sticks s;
    auto press = [&](const std::string& name) {
        rl::PointerEventData e;
        e.pointerCurrentRaycast.Reset(s.world.CreateObject(name));
        s.sticks->OnPointerDown(e);
    };
    press("Button_X");
    press("Button_R");
    press("Button_Rf");
    press("Button_rev");
    press("Button_E");
    EXPECT_TRUE(s.hub->rearBrakeOn && s.hub->restartBike && s.hub->fullRestartBike && s.hub->reverse && s.hub->ESPMode);
    press("Button_E");
    EXPECT_FALSE(s.hub->ESPMode);
    rl::PointerEventData up;
    s.sticks->OnPointerUp(up);
    EXPECT_FALSE(s.hub->rearBrakeOn || s.hub->restartBike || s.hub->fullRestartBike || s.hub->reverse);
}
