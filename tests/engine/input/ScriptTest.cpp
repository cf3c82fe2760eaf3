/*
 * Plays InputScript events through a World and checks what a component reads in each frame.
 * ScriptedWorld puts an Input, a parsed script and a Recorder into one world; Run begins the input
 * frame and then steps the world, where the script applies the events that are due before the
 * Recorder takes its sample. The tests then compare samples by frame index, which stands for game
 * time. The last two tests parse broken scripts and look only at the surviving events and the log.
 */
#include <gtest/gtest.h>

#include "engine/core/Component.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "tests/support/LogCapture.h"

using namespace rl;

namespace {

// Writes down, per frame, what a game component would read.
class Recorder : public Component {
    RL_COMPONENT(Recorder)
public:
    // One frame's readings kept by value, since edges and touches are gone from Input when the
    // test looks at them after the run.
    struct Sample {
        double time;
        bool spaceDown, spaceHeld, spaceUp, fire;
        float horizontal;
        int touches;
        TouchPhase phase;
        Vector2 touchDelta;
    };
    std::vector<Sample> samples;
    void OnUpdate() override {
        Input& in = *Input::Of(GetWorld());
        Sample s{GetTime().gameTime, in.GetKeyDown(KeyCode::Space), in.GetKey(KeyCode::Space),
                 in.GetKeyUp(KeyCode::Space), in.GetButton("Fire1"), in.GetAxis("Horizontal"), in.TouchCount(),
                 TouchPhase::Began, {}};
        // Touch 0 is asked for only when there is one; otherwise phase and delta keep their
        // defaults and mean nothing.
        if (s.touches) {
            s.phase = in.GetTouch(0).phase;
            s.touchDelta = in.GetTouch(0).deltaPosition;
        }
        samples.push_back(s);
    }
};

// A world with input, script and recorder, ready to run. The world owns all three through its
// services and objects, so the raw pointers here last only as long as it does.
struct ScriptedWorld {
    World world;
    Input* input;
    Recorder* rec;
    explicit ScriptedWorld(const std::string& script) {
        input = world.AddService(std::make_unique<Input>());
        std::vector<std::string> errors;
        input->SetConfig(InputConfig::Parse(R"({"axes": [
            {"name": "Horizontal", "source": "keys", "positive": "RightArrow", "negative": "LeftArrow", "gravity": 3, "sensitivity": 3},
            {"name": "Fire1", "source": "keys", "positive": "LeftControl", "altPositive": "Mouse0"}]})", errors));
        world.AddService(std::make_unique<InputScript>(InputScript::Parse(script)));
        rec = world.CreateObject("probe")->AddComponent<Recorder>();
    }
    void Run(int frames, double dt = 0.1) {
        for (int i = 0; i < frames; ++i) {
            // The input frame has to begin first: it clears the old edges, and the script's
            // presses arrive during world.Frame. In the opposite order the edges would be wiped
            // before the next frame could see them.
            input->BeginFrame(float(dt));
            world.Frame(dt);
        }
    }
};

}  // namespace

TEST(InputScript, KeysApplyAtTheirGameTime) {
    // The events need not be listed in time order: the RightArrow press at 0.3 stands after the
    // Space release at 0.5 and still takes effect in frame 3.
    ScriptedWorld w(R"({"events": [
        {"time": 0.3, "key": "Space", "down": true},
        {"time": 0.5, "key": "Space", "down": false},
        {"time": 0.3, "key": "RightArrow", "down": true},
        {"time": 0.5, "button": "Fire1", "down": true}]})");
    w.Run(8);  // frame i runs at game time 0.1 i (the first frame has no time)
    auto& s = w.rec->samples;
    ASSERT_EQ(s.size(), 8u);
    for (size_t i = 0; i < s.size(); ++i) {
        SCOPED_TRACE(i);
        // Pressed at 0.3 and released at 0.5: the down edge shows in frame 3, the key is held in
        // frames 3 and 4, and the up edge shows in frame 5.
        EXPECT_EQ(s[i].spaceDown, i == 3);
        EXPECT_EQ(s[i].spaceHeld, i == 3 || i == 4);
        EXPECT_EQ(s[i].spaceUp, i == 5);
        EXPECT_EQ(s[i].fire, i >= 5);
    }
    // The axis rises from the frame the key went down, by 0.3 per 0.1 s frame.
    EXPECT_EQ(s[2].horizontal, 0.0f);
    EXPECT_NEAR(s[3].horizontal, 0.3f, 1e-5);
    EXPECT_NEAR(s[4].horizontal, 0.6f, 1e-5);
}

TEST(InputScript, SameScriptSameRun) {
    const char* script = R"([{"time": 0.05, "key": "LeftArrow", "down": true}, {"time": 0.4, "key": "LeftArrow", "down": false},
                             {"time": 0.6, "axis": "Horizontal", "value": 0.25}, {"time": 0.8, "axis": "Horizontal", "value": null}])";
    ScriptedWorld a(script), b(script);
    // Twelve frames end at 11/30 = 0.37 s, so these two runs cover the press and the rise of the
    // axis but not the release at 0.4.
    a.Run(12, 1.0 / 30);
    b.Run(12, 1.0 / 30);
    ASSERT_EQ(a.rec->samples.size(), b.rec->samples.size());
    // Compared for exact equality: the same script and frame lengths must give the same floats,
    // not just close ones.
    for (size_t i = 0; i < a.rec->samples.size(); ++i) EXPECT_EQ(a.rec->samples[i].horizontal, b.rec->samples[i].horizontal);
    ScriptedWorld c(script);
    c.Run(30, 1.0 / 30);
    auto& s = c.rec->samples;
    // Frame 20 is at 20/30 = 0.67 s, after the axis was set at 0.6. No smoothing is applied to the
    // scripted value.
    EXPECT_EQ(s[20].horizontal, 0.25f);  // pinned from 0.6 s
    // Frame 26 is at 0.87 s; the null value at 0.8 has lifted the pin.
    EXPECT_NE(s[26].horizontal, 0.25f);  // released at 0.8 s
}

TEST(InputScript, TouchPhasesAcrossFrames) {
    ScriptedWorld w(R"({"events": [
        {"time": 0.1, "touch": 0, "phase": "Began", "position": [100, 100]},
        {"time": 0.2, "touch": 0, "phase": "Moved", "position": [110, 95]},
        {"time": 0.4, "touch": 0, "phase": "Ended", "position": [110, 95]}]})");
    w.Run(7);
    auto& s = w.rec->samples;
    // Frame 3 has no event, so the resting finger turns Stationary. The Ended touch is still
    // listed in frame 4 and gone in frame 5. Rows with no touches carry a phase that is not
    // compared.
    struct { int touches; TouchPhase phase; } expected[] = {
        {0, {}}, {1, TouchPhase::Began}, {1, TouchPhase::Moved}, {1, TouchPhase::Stationary},
        {1, TouchPhase::Ended}, {0, {}}, {0, {}}};
    for (size_t i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(s[i].touches, expected[i].touches);
        if (expected[i].touches) {
            EXPECT_EQ(s[i].phase, expected[i].phase);
        }
    }
    // From (100, 100) to (110, 95) is (10, -5); the next frame has no movement and its delta is 0,
    // not the old one.
    EXPECT_EQ(s[2].touchDelta, Vector2(10, -5));
    EXPECT_EQ(s[3].touchDelta, Vector2(0, 0));
}

TEST(InputScript, BadEventsAreLoggedAndSkipped) {
    test::LogCapture log;
    InputScript s = InputScript::Parse(R"({"events": [
        {"time": 1, "key": "Space", "down": true},
        {"time": -1, "key": "Space", "down": true},
        {"time": 1, "key": "Hyper", "down": true},
        {"time": 1, "touch": 0, "phase": "Stationary", "position": [0, 0]},
        {"time": 2, "key": "Space"},
        {"time": 0.5, "mouse": [10, 20]}]})", "test.json");
    // Only the first and the last event survive, and the mouse event at 0.5 s moves ahead of the
    // key at 1 s. Stationary is refused as a scripted phase: it comes from a frame without an
    // event.
    ASSERT_EQ(s.Events().size(), 2u);
    EXPECT_EQ(s.Events()[0].kind, InputScript::Event::Kind::Mouse);  // ordered by time
    EXPECT_TRUE(log.Contains("test.json: events[1]: missing a \"time\" of zero or more seconds; skipped"));
    EXPECT_TRUE(log.Contains("test.json: events[2]: unknown key \"Hyper\"; skipped"));
    EXPECT_TRUE(log.Contains("test.json: events[3]: \"phase\" must be Began, Moved, Ended or Canceled; skipped"));
    EXPECT_TRUE(log.Contains("test.json: events[4]: missing \"down\": true or false; skipped"));

    log.Clear();
    // Valid JSON without a list of events gives an empty script and a log line, not a failure.
    EXPECT_TRUE(InputScript::Parse("{\"events\": 3}", "x.json").Events().empty());
    EXPECT_TRUE(log.Contains("x.json: not a list of input events; no scripted input"));
    // A file that cannot be read also gives an empty script, which counts as finished from the
    // start.
    EXPECT_TRUE(InputScript::LoadFile("/nonexistent/script.json").Finished());
    EXPECT_TRUE(log.Contains("Cannot read the input script /nonexistent/script.json (cannot open the file"));
}

// Wrong types and numbers beyond their type are event errors; a file without end is refused unread.
TEST(InputScript, HostileEventsAndEndlessFilesAreErrorsNotCrashes) {
    test::LogCapture log;
    InputScript s = InputScript::Parse(R"([
        {"time": 0, "touch": 1, "phase": 7, "position": [0, 0]},
        {"time": 0, "touch": 99999999999, "phase": "Began", "position": [0, 0]},
        {"time": 0, "axis": "Horizontal", "value": 1e300},
        {"time": 0, "mouse": [1e39, 0]},
        {"time": 0, "padAxis": 3, "value": 1},
        {"time": 0.25, "key": "Space", "down": true}])", "hostile.json");
    // The values fail by type or by range: 99999999999 does not fit a 32-bit finger number, and
    // 1e300 and 1e39 lie beyond the largest float, about 3.4e38.
    ASSERT_EQ(s.Events().size(), 1u);
    EXPECT_TRUE(log.Contains("hostile.json: events[0]: \"phase\" must be Began, Moved, Ended or Canceled; skipped"));
    EXPECT_TRUE(log.Contains("hostile.json: events[1]: \"touch\" must be a finger number; skipped"));
    EXPECT_TRUE(log.Contains("hostile.json: events[2]: \"value\" must be a number or null; skipped"));
    EXPECT_TRUE(log.Contains("hostile.json: events[3]: \"mouse\" must be [x, y] in pixels; skipped"));
    EXPECT_TRUE(log.Contains("hostile.json: events[4]: unknown \"padAxis\" 3; skipped"));

    log.Clear();
    // 1e400 exceeds a double, so the whole text is bad JSON and even a good event beside it would
    // be lost.
    EXPECT_TRUE(InputScript::Parse(R"([{"time": 1e400, "key": "Space", "down": true}])", "big.json").Events().empty());
    EXPECT_TRUE(log.Contains("big.json: bad JSON"));

    log.Clear();
    // This device delivers zero bytes without end, so the reader must stop at its limit, 16 x 1024
    // x 1024 = 16777216 bytes, and not wait for an end of file.
    EXPECT_TRUE(InputScript::LoadFile("/dev/zero").Finished());
    EXPECT_TRUE(log.Contains("Cannot read the input script /dev/zero (larger than 16777216 bytes; not read); no scripted input"));
}
