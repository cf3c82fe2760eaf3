/*
 * Drives Input frame by frame with made-up key, pad and mouse events and compares what axes,
 * buttons and keys read back. The axis tests build an InputConfig from JSON, hand it to a fresh
 * Input, call BeginFrame with a frame length, feed events and then read. BeginFrame moves the key
 * axes on and drops the last frame's edges and mouse movement, so events go after it and before
 * the reads they should affect. The later tests check the parser's error list, the logged messages
 * and the lookup of key names.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "tests/support/LogCapture.h"

using namespace rl;

namespace {

// Takes the axis entries without their enclosing brackets, so a caller can join several with
// commas. A parse error fails the test but does not stop it: the config is still returned.
InputConfig Config(const std::string& axesJson) {
    std::vector<std::string> errors;
    InputConfig c = InputConfig::Parse("{\"axes\": [" + axesJson + "]}", errors);
    // The streamed message is evaluated only when the expectation fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
    return c;
}

const char* kVertical =
    R"({"name": "Vertical", "source": "keys", "positive": "UpArrow", "negative": "DownArrow", "gravity": 3, "sensitivity": 3, "snap": true})";

}  // namespace

// Frames of 0.1 s: sensitivity 3 rises 0.3 per frame, gravity 3 falls 0.3 per frame, snap jumps to 0
// before turning round.
TEST(InputAxis, KeyAxisRisesFallsAndSnaps) {
    Input in;
    in.SetConfig(Config(kVertical));
    // The fourth step would reach 1.2 and is held at 1. Turning from 0.4 to "down" gives -0.3
    // because snap first drops the value to 0; without snap it would still be positive at 0.1.
    struct Step {
        const char* action;  // "up", "down", "none"
        float axis, raw;
    } steps[] = {
        {"up", 0.3f, 1}, {"up", 0.6f, 1}, {"up", 0.9f, 1}, {"up", 1.0f, 1}, {"up", 1.0f, 1},
        {"none", 0.7f, 0}, {"none", 0.4f, 0}, {"down", -0.3f, -1}, {"down", -0.6f, -1},
        {"none", -0.3f, 0}, {"none", 0.0f, 0}, {"none", 0.0f, 0},
    };
    int i = 0;
    for (const Step& s : steps) {
        in.BeginFrame(0.1f);
        // Copied into a std::string so that == compares the text and not the pointers.
        std::string a = s.action;
        // A step repeats the press of a key that is already down, which must not disturb the rise.
        if (a == "up") in.PressKey(KeyCode::UpArrow); else in.ReleaseKey(KeyCode::UpArrow);
        if (a == "down") in.PressKey(KeyCode::DownArrow); else in.ReleaseKey(KeyCode::DownArrow);
        EXPECT_NEAR(in.GetAxis("Vertical"), s.axis, 1e-5) << "step " << i;
        EXPECT_EQ(in.GetAxisRaw("Vertical"), s.raw) << "step " << i;
        // Reading must not move the axis: smoothing goes by frames, so a second read in the same
        // frame gives the same value.
        EXPECT_NEAR(in.GetAxis("Vertical"), s.axis, 1e-5) << "second read, step " << i;
        ++i;
    }
}

// A frame nobody reads still advances the smoothing, and keys pressed after a read still count.
TEST(InputAxis, UnreadFramesAndLateEventsCount) {
    Input in;
    in.SetConfig(Config(kVertical));
    in.BeginFrame(0.1f);
    EXPECT_EQ(in.GetAxis("Vertical"), 0.0f);
    in.PressKey(KeyCode::UpArrow);
    // The read before the press returned 0 in this same frame, so a value kept from the first read
    // would be stale here.
    EXPECT_NEAR(in.GetAxis("Vertical"), 0.3f, 1e-6);
    in.BeginFrame(0.1f);  // not read
    in.BeginFrame(0.1f);
    // One frame at 0.3, then two more with the key still held: 3 x 0.3 = 0.9, although the middle
    // frame was not read.
    EXPECT_NEAR(in.GetAxis("Vertical"), 0.9f, 1e-6);
}

TEST(InputAxis, DeadZones) {
    Input in;
    in.SetConfig(Config(R"({"name": "Slow", "source": "keys", "positive": "W", "gravity": 1, "sensitivity": 1, "deadZone": 0.25},
                           {"name": "Stick", "source": "padAxis", "axis": "LeftX", "deadZone": 0.2},
                           {"name": "Half", "source": "padAxis", "axis": "RightTrigger", "sensitivity": 0.5, "deadZone": 0, "invert": true})"));
    in.BeginFrame(0.1f);
    in.PressKey(KeyCode::W);
    EXPECT_EQ(in.GetAxis("Slow"), 0.0f);  // 0.1 is inside the dead zone
    for (int i = 0; i < 2; ++i) in.BeginFrame(0.1f);
    // The value keeps building inside the dead zone: three frames of 0.1 make 0.3. For a key axis
    // it then reads as it is, not rescaled from the zone's edge.
    EXPECT_NEAR(in.GetAxis("Slow"), 0.3f, 1e-6);

    // A pad axis is rescaled so that it starts from 0 at the zone's edge: 0.6 with a zone of 0.2
    // gives (0.6 - 0.2) / (1 - 0.2) = 0.5. The edge itself, 0.2, reads 0, and full deflection
    // still reads 1.
    struct { float pad, expected; } sticks[] = {{0.1f, 0}, {-0.19f, 0}, {0.6f, 0.5f}, {-1.0f, -1.0f}, {0.2f, 0.0f}};
    for (auto& s : sticks) {
        in.SetPadAxis(PadAxis::LeftX, s.pad);
        EXPECT_NEAR(in.GetAxis("Stick"), s.expected, 1e-6) << s.pad;
        // The raw value of a pad axis passes through the same dead zone.
        EXPECT_NEAR(in.GetAxisRaw("Stick"), s.expected, 1e-6) << s.pad;
    }
    in.SetPadAxis(PadAxis::RightTrigger, 0.8f);
    // Sensitivity scales the pad value and invert flips it: 0.8 x 0.5 = 0.4, read as -0.4.
    EXPECT_NEAR(in.GetAxis("Half"), -0.4f, 1e-6);
}

// Several bindings of one name: the largest value wins (keyboard and stick both steer).
TEST(InputAxis, SharedNameTakesLargestBinding) {
    Input in;
    in.SetConfig(Config(std::string(kVertical) + R"(, {"name": "Vertical", "source": "padAxis", "axis": "LeftY"})"));
    in.BeginFrame(0.1f);
    in.SetPadAxis(PadAxis::LeftY, -0.5f);
    in.PressKey(KeyCode::UpArrow);
    // Largest means by magnitude, with the sign kept: the key stands at 0.3 after one frame, so
    // the stick's -0.5 wins.
    EXPECT_NEAR(in.GetAxis("Vertical"), -0.5f, 1e-3);
    in.BeginFrame(0.1f);
    in.BeginFrame(0.1f);
    // Two more frames bring the key to 0.9, which now beats the stick still held at -0.5.
    EXPECT_NEAR(in.GetAxis("Vertical"), 0.9f, 1e-6);
}

TEST(InputAxis, MouseAxesFollowThisFramesMovement) {
    Input in;
    in.SetConfig(Config(R"({"name": "Mouse X", "source": "mouse", "axis": "X", "sensitivity": 0.1},
                           {"name": "Mouse Y", "source": "mouse", "axis": "Y", "sensitivity": 0.1},
                           {"name": "Mouse ScrollWheel", "source": "mouse", "axis": "ScrollWheel", "sensitivity": 0.1})"));
    in.BeginFrame(0.016f);
    in.SetMousePosition({100, 100});  // first sighting: no movement
    EXPECT_EQ(in.GetAxis("Mouse X"), 0.0f);
    in.BeginFrame(0.016f);
    // Two moves in one frame add up: x goes 100 to 150 and y 100 to 90, so 50 x 0.1 = 5 and -10 x
    // 0.1 = -1. The frame length plays no part.
    in.SetMousePosition({130, 80});
    in.SetMousePosition({150, 90});
    in.AddScroll(2);
    EXPECT_NEAR(in.GetAxis("Mouse X"), 5.0f, 1e-5);
    EXPECT_NEAR(in.GetAxis("Mouse Y"), -1.0f, 1e-5);
    EXPECT_NEAR(in.GetAxis("Mouse ScrollWheel"), 0.2f, 1e-6);
    // Movement and scroll belong to one frame and start again at 0, unlike the position of a pad
    // axis or a held key.
    in.BeginFrame(0.016f);
    EXPECT_EQ(in.GetAxis("Mouse X"), 0.0f);
    EXPECT_EQ(in.GetAxis("Mouse ScrollWheel"), 0.0f);
}

TEST(InputKeys, EdgesHeldDownUp) {
    Input in;
    in.BeginFrame(0.1f);
    in.PressKey(KeyCode::LeftShift);
    EXPECT_TRUE(in.GetKeyDown(KeyCode::LeftShift));
    EXPECT_TRUE(in.GetKey(KeyCode::LeftShift));
    EXPECT_FALSE(in.GetKeyUp(KeyCode::LeftShift));
    in.PressKey(KeyCode::LeftShift);  // a second press while held is no new edge
    // The new frame clears the down edge but leaves the key held until a release arrives.
    in.BeginFrame(0.1f);
    EXPECT_FALSE(in.GetKeyDown(KeyCode::LeftShift));
    EXPECT_TRUE(in.GetKey(KeyCode::LeftShift));
    in.ReleaseKey(KeyCode::LeftShift);
    EXPECT_TRUE(in.GetKeyUp(KeyCode::LeftShift));
    EXPECT_FALSE(in.GetKey(KeyCode::LeftShift));
    in.BeginFrame(0.1f);
    EXPECT_FALSE(in.GetKeyUp(KeyCode::LeftShift));
    // Tapped within one frame: both edges seen, not held.
    in.PressKey(KeyCode::Return);
    in.ReleaseKey(KeyCode::Return);
    EXPECT_TRUE(in.GetKeyDown(KeyCode::Return));
    EXPECT_TRUE(in.GetKeyUp(KeyCode::Return));
    EXPECT_FALSE(in.GetKey(KeyCode::Return));
    // Codes outside the key range, too high or negative, read as not pressed instead of reaching
    // past the key state.
    EXPECT_FALSE(in.GetKey(KeyCode(9999)));
    EXPECT_FALSE(in.GetKeyDown(KeyCode(-4)));
}

TEST(InputKeys, ButtonsReadTheirKeys) {
    Input in;
    in.SetConfig(Config(R"({"name": "Fire1", "source": "keys", "positive": "LeftControl", "altPositive": "Mouse0"},
                           {"name": "A", "source": "keys", "positive": "JoystickButton0"})"));
    in.BeginFrame(0.1f);
    // Fire1 answers to its altPositive key alone. The mouse button and Mouse0 are one key, so
    // GetMouseButton sees the same press.
    in.PressKey(MouseButtonKey(0));
    EXPECT_TRUE(in.GetButtonDown("Fire1"));
    EXPECT_TRUE(in.GetButton("Fire1"));
    EXPECT_TRUE(in.GetMouseButton(0));
    in.PressKey(PadButtonKey(0));
    EXPECT_TRUE(in.GetButton("A"));
    EXPECT_TRUE(in.GetKey(KeyCode::JoystickButton0));
    in.BeginFrame(0.1f);
    in.ReleaseKey(MouseButtonKey(0));
    EXPECT_TRUE(in.GetButtonUp("Fire1"));
    // The button counts as released because its other key, LeftControl, is not held either.
    EXPECT_FALSE(in.GetButton("Fire1"));
}

TEST(InputNames, UnknownNameLogsOnceAndReadsNothing) {
    test::LogCapture log;
    Input in;
    in.SetConfig(Config(kVertical));
    in.BeginFrame(0.1f);
    // Three rounds of two calls per name must leave one log line per name: GetAxis and GetAxisRaw
    // share the axis message, GetButton and GetButtonDown the button message.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(in.GetAxis("Vertcal"), 0.0f);
        EXPECT_EQ(in.GetAxisRaw("Vertcal"), 0.0f);
        EXPECT_FALSE(in.GetButton("Fire9"));
        EXPECT_FALSE(in.GetButtonDown("Fire9"));
    }
    EXPECT_EQ(log.Count("Input axis \"Vertcal\" is not set up in the input configuration"), 1u);
    EXPECT_EQ(log.Count("Input button \"Fire9\" is not set up in the input configuration"), 1u);
    EXPECT_EQ(log.Lines().size(), 2u);
}

TEST(InputConfigFile, BadEntriesAreReportedAndSkipped) {
    std::vector<std::string> errors;
    InputConfig c = InputConfig::Parse(R"({"axes": [
        {"name": "Good", "positive": "Space"},
        {"name": "BadKey", "positive": "NoSuchKey"},
        {"positive": "A"},
        {"name": "BadSource", "source": "wheel"},
        {"name": "BadAxis", "source": "padAxis", "axis": "Middle"}]})", errors);
    // A bad entry costs only itself. "Good" names no source and is still accepted as a key
    // binding.
    ASSERT_EQ(c.axes.size(), 1u);
    EXPECT_EQ(c.axes[0].positive, KeyCode::Space);
    ASSERT_EQ(errors.size(), 4u);
    // The index is the entry's place in the JSON list, counted from 0 with the bad ones included,
    // so it can be found in the file.
    EXPECT_EQ(errors[0], "axes[1]: \"positive\" is not a key: \"NoSuchKey\"");
    EXPECT_EQ(errors[1], "axes[2]: missing \"name\"");

    errors.clear();
    InputConfig::Parse("{not json", errors);
    ASSERT_EQ(errors.size(), 1u);
    // rfind with position 0 tests for a prefix, leaving the rest of the parser's message open.
    // Byte 3, counted from 1, is the "o" of "not".
    EXPECT_EQ(errors[0].rfind("bad JSON at byte 3: ", 0), 0u) << errors[0];

    test::LogCapture log;
    Input in;
    EXPECT_FALSE(in.LoadConfigFile("/nonexistent/InputConfig.json"));
    EXPECT_TRUE(log.Contains("cannot read /nonexistent/InputConfig.json"));
    // After a failed load the Input still works: it has no axes set up, so the name reads 0.
    in.BeginFrame(0.1f);
    EXPECT_EQ(in.GetAxis("Vertical"), 0.0f);
}

// Values of the wrong type or beyond their type's range are entry errors, never a crash.
TEST(InputConfigFile, WrongTypesAndHugeNumbersAreEntryErrors) {
    std::vector<std::string> errors;
    InputConfig c = InputConfig::Parse(R"({"axes": [
        {"name": "Good", "positive": "Space"},
        {"name": "A", "source": 5},
        {"name": "B", "source": "mouse", "axis": [1]},
        {"name": "C", "gravity": 1e300},
        {"name": "D", "positive": 99999999999999999999}],
        "controllerMappings": 3})", errors);
    ASSERT_EQ(c.axes.size(), 1u);
    // 1e300 fits a double but not a float, so it is refused as a gravity. The twenty-digit key
    // number exceeds 64 bits, is held as a double and therefore appears as 1e+20. A bad top-level
    // value is reported without an entry index.
    EXPECT_EQ(errors, (std::vector<std::string>{"axes[1]: \"source\" must be keys, mouse or padAxis",
                                                "axes[2]: \"axis\" must be an axis name", "axes[3]: \"gravity\" must be a number",
                                                "axes[4]: \"positive\" is not a key: 1e+20",
                                                "\"controllerMappings\" must be a file name"}));
    errors.clear();
    // 1e400 is beyond even a double, so the JSON parser itself refuses it and the error concerns
    // the whole text, not axes[0].
    InputConfig::Parse(R"({"axes": [{"name": "A", "deadZone": 1e400}]})", errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("bad JSON", 0), 0u) << errors[0];
}

TEST(InputKeys, KeyNamesAndNumbers) {
    // A name may be the enum's spelling, a spaced lower-case form or a plain code number, and
    // letters ignore case. A single digit means the character key, so "2" is 50 and not code 2,
    // while "304" is taken as the code.
    struct { const char* name; int code; } cases[] = {
        {"Return", 13}, {"Escape", 27}, {"Space", 32}, {"2", 50}, {"Alpha2", 50}, {"a", 97}, {"Z", 122},
        {"v", 118}, {"UpArrow", 273}, {"down", 274}, {"RightArrow", 275}, {"left arrow", 276}, {"F1", 282},
        {"RightShift", 303}, {"left shift", 304}, {"RightControl", 305}, {"LeftControl", 306},
        {"mouse 0", 323}, {"JoystickButton0", 330}, {"joystick button 19", 349}, {"304", 304},
    };
    for (auto& c : cases) {
        KeyCode k = KeyCode::None;
        EXPECT_TRUE(KeyCodeFromName(c.name, k)) << c.name;
        EXPECT_EQ(int(k), c.code) << c.name;
    }
    KeyCode k;
    EXPECT_FALSE(KeyCodeFromName("", k));
    // The last pad button is 330 + 19 = 349, so 350 is the first number refused.
    EXPECT_FALSE(KeyCodeFromName("350", k));
    EXPECT_FALSE(KeyCodeFromName("Hyper", k));
    EXPECT_EQ(KeyCodeName(KeyCode::LeftShift), "LeftShift");
}
