/*
 * Plugs a virtual SDL pad into Input and follows it through connecting, pressing and unplugging.
 * The test changes the pad through its own joystick handle, SDL turns the changes into events, and
 * Pump hands those to Input after BeginFrame, before the reads.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "tests/support/LogCapture.h"

using namespace rl;

namespace {

// Passes every pending SDL event to the input, as the window loop does.
void Pump(Input& in) {
    // SDL_PollEvent returns 0 once the queue is empty, which ends the loop.
    SDL_Event e;
    while (SDL_PollEvent(&e)) in.HandleEvent(e);
}

}  // namespace

// A virtual pad (SDL's own, no hardware) plugged in, pressed and unplugged.
TEST(GameControllers, HotPlugButtonsAndSticks) {
    test::LogCapture log;
    Input in;
    std::vector<std::string> errors;
    in.SetConfig(InputConfig::Parse(R"({"axes": [{"name": "A", "positive": "JoystickButton0"},
        {"name": "RT", "source": "padAxis", "axis": "RightTrigger"},
        {"name": "LeftAnalogVertical", "source": "padAxis", "axis": "LeftY"}]})", errors));
    in.StartDevices();
    // Where SDL cannot start its controller subsystem, the test is skipped instead of failing.
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) GTEST_SKIP() << "SDL game controllers unavailable";
    EXPECT_TRUE(in.JoystickNames().empty());

    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Test Pad";
    int device = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(device, 0) << SDL_GetError();
    SDL_Joystick* joy = SDL_JoystickOpen(device);
    ASSERT_NE(joy, nullptr);
    in.BeginFrame(0.1f);
    Pump(in);
    ASSERT_EQ(in.JoystickNames().size(), 1u);
    EXPECT_TRUE(log.Contains("Game pad connected: " + in.JoystickNames()[0]));

    in.BeginFrame(0.1f);
    SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    // SDL's stick y grows downwards, so the lowest value, -32768, has to read as +1 for up.
    SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTY, -32768);  // stick pushed up
    // Values set on a virtual pad become events only at an update, so this must come before Pump.
    SDL_JoystickUpdate();
    Pump(in);
    EXPECT_TRUE(in.GetButtonDown("A"));
    EXPECT_TRUE(in.GetKey(KeyCode::JoystickButton0));
    EXPECT_NEAR(in.GetAxis("RT"), 1.0f, 1e-3);
    EXPECT_NEAR(in.GetAxis("LeftAnalogVertical"), 1.0f, 1e-3);

    // Unplugged while held: the button goes up, the axes return to rest.
    in.BeginFrame(0.1f);
    SDL_JoystickClose(joy);
    SDL_JoystickDetachVirtual(device);
    Pump(in);
    EXPECT_TRUE(in.JoystickNames().empty());
    // Input lets go of the held button itself; otherwise "A" would stay down with no pad left to
    // release it.
    EXPECT_TRUE(in.GetButtonUp("A"));
    EXPECT_FALSE(in.GetButton("A"));
    EXPECT_EQ(in.GetAxis("RT"), 0.0f);
    in.StopDevices();
}
