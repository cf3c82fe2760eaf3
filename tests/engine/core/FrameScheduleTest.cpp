/*
 * Checks how World::Frame turns frame lengths into fixed physics steps and clock readings. Each
 * Rig holds a world with a StepProbe that counts the steps and notes the time seen inside them,
 * and StepsIn runs one frame and returns how many it caused. On top of this the tests cover the
 * carry between frames, stalls, time scale, unusable frame lengths, long runs and components that
 * are switched off.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/core/Recorder.h"

using namespace rl;
using test::Recorder;

namespace {

// Counts physics steps per frame and what the clocks read inside them.
class StepProbe : public Component {
    RL_COMPONENT(StepProbe)
public:
    int steps = 0;
    // The starting values of -1 are ones no step would write, so a probe that was never called is
    // easy to tell apart.
    float deltaInStep = -1;
    double nowInStep = -1;
    void OnPhysicsStep() override {
        ++steps;
        deltaInStep = GetTime().DeltaTime();
        nowInStep = GetTime().Now();
    }
};

struct Rig {
    World world;
    StepProbe* probe;
    Rig() {
        probe = world.CreateObject("Probe")->AddComponent<StepProbe>();
        world.Frame(0);  // the first frame advances no time
    }
    int StepsIn(double frame) {
        int before = probe->steps;
        world.Frame(frame);
        return probe->steps - before;
    }
};

TEST(FrameSchedule, StepsPerFrameAreTheWholeFixedStepsGained) {
    // Frame n of length num/den s at a 0.02 s step: floor(n * 50 * num / den) steps so far.
    struct Case {
        int num, den;
    };
    for (Case c : {Case{1, 30}, Case{1, 60}, Case{1, 144}, Case{1, 20}}) {
        Rig rig;
        const long long perSecond = 50;
        for (long long n = 1; n <= 600; ++n) {
            // The difference of two whole-number totals, so the expected count has no rounding
            // error of its own. At 1/30 s the totals are 1, 3, 5, which gives 1, 2 and 2 steps.
            long long expected = (n * perSecond * c.num) / c.den - ((n - 1) * perSecond * c.num) / c.den;
            ASSERT_EQ(rig.StepsIn(double(c.num) / c.den), expected) << "frame " << n << " of 1/" << c.den;
        }
        EXPECT_FLOAT_EQ(rig.probe->deltaInStep, 0.02f);
    }
    Rig rig;
    int pattern[4];
    // 0.05 s is two and a half steps: two run and the half is kept, which makes three in the next
    // frame.
    for (int& p : pattern) p = rig.StepsIn(0.05);
    EXPECT_EQ(pattern[0], 2);
    EXPECT_EQ(pattern[1], 3);
    EXPECT_EQ(pattern[2], 2);
    EXPECT_EQ(pattern[3], 3);
}

TEST(FrameSchedule, AStallAdvancesAThirdOfASecondAndTheLossIsNeverSimulated) {
    Rig rig;
    EXPECT_EQ(rig.StepsIn(0.02), 1);
    double before = rig.world.time.gameTime;
    // A third of a second holds 16 steps, or 0.32 s, and leaves about 0.0133 s. The next 0.01 s
    // brings that to 0.0233 s, enough for one step.
    EXPECT_EQ(rig.StepsIn(1.0), 16);
    EXPECT_NEAR(rig.world.time.gameTime - before, 1.0 / 3.0, 1e-6);
    EXPECT_FLOAT_EQ(rig.world.time.unscaledDelta, 1.0f);  // unscaled time is not capped
    // The third of a step left over carries into the next frame; the rest of the second is gone.
    EXPECT_EQ(rig.StepsIn(0.01), 1);
    EXPECT_EQ(rig.StepsIn(0.02), 1);
}

TEST(FrameSchedule, TimeScale) {
    Rig rig;
    rig.world.time.SetTimeScale(0);
    double t = rig.world.time.gameTime, u = rig.world.time.unscaledTime;
    for (int i = 0; i < 50; ++i) EXPECT_EQ(rig.StepsIn(0.05), 0);
    EXPECT_EQ(rig.world.time.gameTime, t);
    EXPECT_EQ(rig.world.time.frameDelta, 0.0f);
    EXPECT_NEAR(rig.world.time.unscaledTime - u, 2.5, 1e-9);
    rig.world.time.SetTimeScale(2);
    // 0.02 s at scale 2 is 0.04 s of game time, hence two steps of unchanged length.
    EXPECT_EQ(rig.StepsIn(0.02), 2);
    EXPECT_FLOAT_EQ(rig.world.time.frameDelta, 0.04f);
    rig.world.time.SetTimeScale(0.5f);
    // Each frame gains only 0.01 s of game time, so it takes both to fill one step.
    EXPECT_EQ(rig.StepsIn(0.02) + rig.StepsIn(0.02), 1);
    rig.world.time.SetTimeScale(NAN);  // ignored
    rig.world.time.SetTimeScale(500);  // capped at 100
    EXPECT_EQ(rig.world.time.timeScale, 100.0f);
}

TEST(FrameSchedule, BrokenClockReadingsAdvanceNothing) {
    Rig rig;
    for (double bad : {-1.0, double(NAN), double(INFINITY)}) {
        EXPECT_EQ(rig.StepsIn(bad), 0) << bad;
        EXPECT_EQ(rig.world.time.gameTime, 0.0);
        EXPECT_TRUE(std::isfinite(rig.world.time.unscaledTime));
    }
    // A normal frame afterwards gives its usual single step, so the bad readings left nothing
    // behind in the clocks.
    EXPECT_EQ(rig.StepsIn(0.02), 1);
}

TEST(FrameSchedule, InsideAStepTheClocksReadTheFixedStep) {
    Rig rig;
    rig.StepsIn(0.05);
    rig.StepsIn(0.05);
    EXPECT_FLOAT_EQ(rig.probe->deltaInStep, 0.02f);
    // Two frames of 0.05 s make five steps, and the clock inside the fifth reads 5 * 0.02 = 0.10.
    EXPECT_NEAR(rig.probe->nowInStep, 0.10, 1e-9);
    EXPECT_FLOAT_EQ(rig.world.time.DeltaTime(), 0.05f);  // outside, the frame time again
    rig.world.time.SetFixedDelta(0.01f);
    EXPECT_EQ(rig.StepsIn(0.05), 5);
}

// A frame is five sixths of a step, so none may run more than one. 1/60 has no exact binary form,
// and error building up over the frames would show in the step total or the final clocks.
TEST(FrameSchedule, AnHourOfFramesKeepsTheFixedClockInStep) {
    // 216,000 frames of 1/60 s are exactly 180,000 steps of 0.02 s: nothing drifts.
    Rig rig;
    int total = 0;
    for (int i = 0; i < 216000; ++i) {
        int n = rig.StepsIn(1.0 / 60.0);
        ASSERT_LE(n, 1) << "frame " << i;
        total += n;
    }
    EXPECT_EQ(total, 180000);
    EXPECT_NEAR(rig.world.time.gameTime, 3600.0, 1e-9);
    EXPECT_NEAR(rig.world.time.fixedTime, 3600.0, 1e-9);
}

TEST(FrameSchedule, DisabledAndInactiveComponentsGetNoFrameCalls) {
    World world;
    Recorder* a = world.CreateObject("A")->AddComponent<Recorder>();
    Recorder* b = world.CreateObject("B")->AddComponent<Recorder>();
    a->recordFrames = b->recordFrames = false;
    world.Frame(0);
    world.Frame(0.02);
    a->SetEnabled(false);
    b->Object().SetActive(false);
    world.Frame(0.02);
    // The single step comes from the 0.02 s frame before the switch. Disabling the component and
    // deactivating its object both have to stop the next one.
    EXPECT_EQ(a->physicsSteps, 1);
    EXPECT_EQ(b->physicsSteps, 1);
}

}  // namespace
