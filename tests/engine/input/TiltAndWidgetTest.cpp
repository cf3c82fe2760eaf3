#include <gtest/gtest.h>

#include "engine/EngineComponents.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/render/Screen.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "tests/support/LogCapture.h"

using namespace rl;

// A scripted finger pressed "on" a widget lands on its centre and follows it when it moves; a finger
// whose widget is gone still lifts where it was; a widget that is not shown drops the touch, logged.
TEST(InputScriptWidgets, TouchesLandOnNamedWidgets) {
    RegisterEngineComponents();
    Screen::SetSize(1280, 720);
    test::LogCapture log;
    World world;
    world.MakeCurrent();
    Input* input = world.AddService(std::make_unique<Input>());
    input->SetScreenSize(1280, 720);
    world.AddService(std::make_unique<InputScript>(InputScript::Parse(R"({"events": [
        {"time": 0.1, "touch": 0, "phase": "Began", "on": "Pad"},
        {"time": 0.2, "touch": 0, "phase": "Moved", "on": "Pad"},
        {"time": 0.3, "touch": 0, "phase": "Moved", "on": "Pad"},
        {"time": 0.4, "touch": 0, "phase": "Ended", "on": "Pad"},
        {"time": 0.4, "touch": 1, "phase": "Began", "on": "Hidden"}]})")));
    SceneObject* canvas = UiFactory::CreateCanvas(world, "Canvas");
    Image* pad = UiFactory::CreateImage(*canvas, "Pad", {1, 1, 1, 1}, {100, 50});
    pad->GetComponent<RectTransform>()->Place({0, 0}, {0, 0}, {200, 40}, {100, 50});
    UiFactory::CreateImage(*canvas, "Hidden", {1, 1, 1, 1}, {10, 10})->Object().SetActive(false);
    auto frame = [&] {
        input->BeginFrame(0.1f);
        world.Frame(0.1);
    };
    frame();  // game time 0 in the first frame
    frame();
    ASSERT_EQ(input->TouchCount(), 1);
    EXPECT_EQ(input->GetTouch(0).position, Vector2(250, 65));
    pad->GetComponent<RectTransform>()->Place({0, 0}, {0, 0}, {400, 40}, {100, 50});
    frame();
    EXPECT_EQ(input->GetTouch(0).position, Vector2(450, 65));
    pad->Object().SetActive(false);
    frame();  // the finger stays where the widget was
    EXPECT_EQ(input->GetTouch(0).phase, TouchPhase::Stationary);
    frame();
    ASSERT_EQ(input->TouchCount(), 1);
    EXPECT_EQ(input->GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(input->GetTouch(0).position, Vector2(450, 65));
    EXPECT_TRUE(log.Contains("Input script: no widget \"Hidden\" on the screen at 0.4 s; touch 1 dropped"));
}

// The tilt dead zone of the configuration (each axis reads 0 inside it, the rest passes unchanged),
// and a dead zone out of range keeps the default with an error.
TEST(InputTilt, DeadZoneFromTheConfiguration) {
    std::vector<std::string> errors;
    Input input;
    input.SetConfig(InputConfig::Parse(R"({"axes": [], "tiltDeadZone": 0.05})", errors));
    EXPECT_TRUE(errors.empty());
    EXPECT_FALSE(input.HasAccelerationSource());
    input.OverrideAcceleration({0.049f, -0.98f, -0.2f});
    EXPECT_TRUE(input.HasAccelerationSource());
    EXPECT_EQ(input.Acceleration(), Vector3(0, -0.98f, -0.2f));
    input.OverrideAcceleration({-0.06f, 0.01f, 1.5f});
    EXPECT_EQ(input.Acceleration(), Vector3(-0.06f, 0, 1.5f));

    InputConfig bad = InputConfig::Parse(R"({"axes": [], "tiltDeadZone": 0.9})", errors);
    EXPECT_FLOAT_EQ(bad.tiltDeadZone, 0.02f);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("tiltDeadZone"), std::string::npos);
}
