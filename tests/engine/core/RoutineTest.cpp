/*
 * Checks when routines and schedules resume, and what ends them. Waiter starts coroutines that
 * wait for game time, unscaled time or the next frame and records the game time of each timed
 * resume; Ticker does the same for repeating and one-off calls. The tests step a World by chosen
 * frame lengths and compare the recorded times. A first frame of zero length comes before anything
 * is started, so that every later frame advances time.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Routine.h"
#include "tests/engine/core/Recorder.h"

using namespace rl;
using test::Lines;
using test::TakeJournal;

namespace {

// Starts routines on demand and writes when each resumes.
class Waiter : public Component {
    RL_COMPONENT(Waiter)
public:
    std::vector<double> wakes;        // game time at each resume
    std::vector<uint64_t> wakeFrames;
    // Counted before the first co_await, so it shows whether the body had started by the time Wait
    // returned.
    int bodiesRun = 0;

    Routine Wait(float seconds) {
        ++bodiesRun;
        co_await WaitSeconds{seconds};
        Woke();
    }
    Routine WaitUnscaled(float seconds) {
        co_await WaitSecondsUnscaled{seconds};
        Woke();
    }
    Routine EveryFrame(int frames) {
        for (int i = 0; i < frames; ++i) {
            co_await NextFrame{};
            test::Journal().push_back("routine");
        }
    }
    // The second wait counts from the first resume, so the wakes fall at 0.5 and 0.75 when started
    // at zero.
    Routine Chain() {
        co_await WaitSeconds{0.5f};
        Woke();
        co_await WaitSeconds{0.25f};
        Woke();
    }
    void OnUpdate() override { test::Journal().push_back("update"); }
    void OnLateUpdate() override { test::Journal().push_back("late"); }

private:
    // Records game time even for unscaled waits, which is why such a wait can wake at 0.0 while
    // time is frozen.
    void Woke() {
        wakes.push_back(GetTime().gameTime);
        wakeFrames.push_back(GetTime().frameCount);
    }
};

class Routines : public ::testing::Test {
protected:
    void SetUp() override {
        waiter = world.CreateObject("W")->AddComponent<Waiter>();
        world.Frame(0);
        TakeJournal();
    }
    // Frames of `frame` seconds until game time reaches `until`; returns the game time of each.
    std::vector<double> RunUntil(double until, double frame) {
        std::vector<double> times;
        // The tolerance avoids an extra frame when the summed frame lengths fall just short of the
        // target. Game time has to be advancing, or the loop does not end.
        while (world.time.gameTime < until - 1e-9) {
            world.Frame(frame);
            times.push_back(world.time.gameTime);
        }
        return times;
    }
    World world;
    Waiter* waiter = nullptr;
};

TEST_F(Routines, AWaitResumesOnTheFirstFrameAtOrAfterItsTime) {
    // With 0.07 the wait falls between frames: 42 frames reach 2.94 and 43 reach 3.01, so it must
    // resume at 3.01.
    for (double frame : {1.0 / 60.0, 0.07, 0.05, 0.3}) {
        World w;
        Waiter* r = w.CreateObject("W")->AddComponent<Waiter>();
        w.Frame(0);
        r->Wait(3);
        double previous = w.time.gameTime;
        // The cap ends the loop if the routine does not resume; even the shortest frame needs only
        // about 180.
        while (r->wakes.empty() && w.time.frameCount < 1000) {
            previous = w.time.gameTime;
            w.Frame(frame);
        }
        ASSERT_EQ(r->wakes.size(), 1u) << frame;
        EXPECT_GE(r->wakes[0], 3.0 - 1e-9) << frame;
        // The frame before the resume was still short of 3 s, which together with the check above
        // pins the first possible frame.
        EXPECT_LT(previous, 3.0 - 1e-9) << frame;
    }
}

TEST_F(Routines, WaitsOfFloatSecondsLandOnTheFramesTheyName) {
    // 0.1f is not 0.1: the wait must still end at the frame whose game time is 0.1.
    waiter->Wait(0.1f);
    // Both routines write to the same list, so it reads 0.1 from Wait, then 0.5 and 0.75 from
    // Chain.
    waiter->Chain();
    RunUntil(1.0, 0.05);
    ASSERT_EQ(waiter->wakes.size(), 3u);
    EXPECT_NEAR(waiter->wakes[0], 0.10, 1e-9);
    EXPECT_NEAR(waiter->wakes[1], 0.50, 1e-9);
    EXPECT_NEAR(waiter->wakes[2], 0.75, 1e-9);
}

TEST_F(Routines, TheBodyRunsAtOnceAndFrameWaitsResumeBetweenUpdateAndLate) {
    waiter->Wait(100);
    EXPECT_EQ(waiter->bodiesRun, 1);
    waiter->EveryFrame(2);
    // EveryFrame has run only as far as its first co_await, which comes before it writes anything.
    EXPECT_EQ(TakeJournal(), Lines{});
    world.Frame(0.01);
    EXPECT_EQ(TakeJournal(), (Lines{"update", "routine", "late"}));
    world.Frame(0.01);
    // The second of these frames finds the routine finished, so it shows only update and late.
    world.Frame(0.01);
    EXPECT_EQ(TakeJournal(), (Lines{"update", "routine", "late", "update", "late"}));
    // A zero wait is one frame too, and so is a NaN one.
    waiter->Wait(0);
    waiter->Wait(NAN);
    world.Frame(0.01);
    EXPECT_EQ(waiter->wakes.size(), 2u);
}

TEST_F(Routines, ScaledWaitsFreezeAtTimeScaleZeroUnscaledOnesDoNot) {
    waiter->Wait(0.5f);
    waiter->WaitUnscaled(0.5f);
    world.time.SetTimeScale(0);
    // Game time stays at 0 throughout, while the unscaled wait of 0.5 s runs out.
    for (int i = 0; i < 100; ++i) world.Frame(0.05);
    ASSERT_EQ(waiter->wakes.size(), 1u);  // only the unscaled one
    EXPECT_EQ(waiter->wakes[0], 0.0);
    world.time.SetTimeScale(1);
    RunUntil(0.5, 0.05);
    EXPECT_EQ(waiter->wakes.size(), 2u);
}

TEST_F(Routines, EndWithTheirObjectAndOnDeactivationButNotOnDisable) {
    Waiter* doomed = world.CreateObject("Doomed")->AddComponent<Waiter>();
    Waiter* removedAtOnce = world.CreateObject("AtOnce")->AddComponent<Waiter>();
    Waiter* hidden = world.CreateObject("Hidden")->AddComponent<Waiter>();
    Waiter* disabled = world.CreateObject("Disabled")->AddComponent<Waiter>();
    for (Waiter* w : {doomed, removedAtOnce, hidden, disabled}) w->Wait(0.2f);
    // Turns false once its target is destroyed, so it can be tested where the raw pointer could
    // not be used.
    Ref<Waiter> doomedRef(doomed);
    world.Destroy(&doomed->Object());
    world.DestroyImmediate(&removedAtOnce->Object());
    hidden->Object().SetActive(false);
    disabled->SetEnabled(false);
    // Only 0.1 s has passed, so none of the 0.2 s waits is due yet and what happens to them comes
    // from the four calls above.
    world.Frame(0.1);
    hidden->Object().SetActive(true);  // coming back does not revive the stopped routine
    RunUntil(1.0, 0.1);
    EXPECT_FALSE(doomedRef);
    EXPECT_TRUE(hidden->wakes.empty());
    ASSERT_EQ(disabled->wakes.size(), 1u);
    EXPECT_NEAR(disabled->wakes[0], 0.2, 1e-9);
    EXPECT_EQ(world.LiveRoutineCount(), 0u);
}

TEST_F(Routines, DestroyingTheComponentAloneEndsItsRoutines) {
    waiter->Wait(0.2f);
    // The object W stays; removing its component is enough to end the wait.
    world.Destroy(waiter);
    RunUntil(1.0, 0.1);
    EXPECT_EQ(world.LiveRoutineCount(), 0u);
}

// A component with a repeating schedule and a one-off call.
class Ticker : public Component {
    RL_COMPONENT(Ticker)
public:
    std::vector<double> ticks, once;
    uint64_t id = 0;
    // A second Start overwrites the id, after which the earlier schedule can no longer be
    // cancelled through it.
    void Start(float delay, float interval) {
        id = ScheduleRepeating([this] { ticks.push_back(GetTime().gameTime); }, delay, interval);
    }
    void Later(float delay) {
        Invoke([this] { once.push_back(GetTime().gameTime); }, delay);
    }
};

TEST(Schedules, RepeatFromTheDelayEveryIntervalAndKeepRunningWhileDisabled) {
    World world;
    Ticker* t = world.CreateObject("T")->AddComponent<Ticker>();
    world.Frame(0);
    t->Start(0.1f, 0.5f);
    t->Later(0.3f);
    for (int i = 0; i < 12; ++i) world.Frame(0.1);  // up to 1.2 s
    // The call due at 1.6 falls in the disabled stretch and must still arrive.
    t->SetEnabled(false);
    for (int i = 0; i < 5; ++i) world.Frame(0.1);  // up to 1.7 s
    const double expected[] = {0.1, 0.6, 1.1, 1.6};
    ASSERT_EQ(t->ticks.size(), 4u);
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(t->ticks[i], expected[i], 1e-9) << i;
    ASSERT_EQ(t->once.size(), 1u);
    EXPECT_NEAR(t->once[0], 0.3, 1e-9);
}

TEST(Schedules, AtUnevenFramesEachCallComesOnTheFirstFrameAtOrAfterItsTime) {
    World world;
    Ticker* t = world.CreateObject("T")->AddComponent<Ticker>();
    world.Frame(0);
    t->Start(0.1f, 0.5f);
    while (world.time.gameTime < 3.0) world.Frame(1.0 / 60.0);
    // Calls are due at 0.1, 0.6 and so on up to 2.6; the next, at 3.1, lies past the end.
    ASSERT_EQ(t->ticks.size(), 6u);
    for (size_t i = 0; i < t->ticks.size(); ++i) {
        double due = 0.1 + 0.5 * double(i);
        EXPECT_GE(t->ticks[i], due - 1e-9);
        EXPECT_LT(t->ticks[i], due + 1.0 / 60.0);
    }
}

TEST(Schedules, CatchUpInALongFramePauseWhileInactiveStopAtTimeScaleZeroEndWithOwner) {
    World world;
    Ticker* t = world.CreateObject("T")->AddComponent<Ticker>();
    world.Frame(0);
    t->Start(0.0f, 0.1f);
    world.Frame(0.3);  // calls due at 0, 0.1, 0.2 and 0.3 all run in this frame
    EXPECT_EQ(t->ticks.size(), 4u);
    world.time.SetTimeScale(0);
    for (int i = 0; i < 10; ++i) world.Frame(0.1);
    EXPECT_EQ(t->ticks.size(), 4u);
    world.time.SetTimeScale(1);
    // Unlike a routine, a schedule survives deactivation, and the time spent inactive is not
    // caught up: one frame after the return brings one call, not eleven.
    t->Object().SetActive(false);
    for (int i = 0; i < 10; ++i) world.Frame(0.1);  // 1 s paused
    EXPECT_EQ(t->ticks.size(), 4u);
    t->Object().SetActive(true);
    world.Frame(0.1);
    EXPECT_EQ(t->ticks.size(), 5u);
    t->CancelSchedule(t->id);
    world.Frame(0.1);
    EXPECT_EQ(t->ticks.size(), 5u);
    t->Start(0.1f, 0.1f);
    // The owner is removed at the end of the next frame, and the scheduled lambda holds its raw
    // this pointer.
    world.Destroy(&t->Object());
    world.Frame(0.1);
    world.Frame(0.1);  // the owner is gone; nothing may call into it
}

}  // namespace
