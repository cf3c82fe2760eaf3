/*
 * Records a short ride, plays it back and moves through it with a simulated mouse on the progress
 * bar. The fixture's setup does the recording and finds the bar's screen rectangle; the tests then
 * turn fractions of the bar into pointer positions and check both the replay's frame number and
 * the bike's position. One test clicks during playback, the other drags while paused. The constant
 * speed makes the expected position easy to work out from the frame number.
 */
#include <gtest/gtest.h>

#include "engine/physics/Rigidbody.h"
#include "engine/render/Screen.h"
#include "engine/ui/RectTransform.h"
#include "game/hud/ReplayScrubber.h"
#include "game/replay/ReplayManager.h"
#include "game/vehicle/controlHub.h"
#include "tests/game/hud/HudFixture.h"
#include "tests/game/input/InputRig.h"

namespace Pelotan::test {
namespace {

// The shipped HUD over a replay of one bike riding straight along x at 10 m/s for 8 s; the mouse
// goes through the input service and the HUD's own event system, as in the game.
class ReplayBar : public ::testing::Test {
protected:
    // Must stay above the rig, which is built on this fixture's world; members are constructed in
    // the order they are declared.
    HudFixture f{RaceType::Circuit, 1};
    InputRig rig{f.world};
    ReplayManager* replay = nullptr;
    rl::Rigidbody* body = nullptr;
    rl::Rect bar;

    // A failed ASSERT here keeps the test body from running, so the tests can rely on a loaded
    // replay and a usable bar.
    void SetUp() override {
        // The screen and the input service get the same size so that the bar's rectangle and the
        // pointer share one pixel space.
        rl::Screen::SetSize(1280, 720);
        rig.input->SetScreenSize(1280, 720);
        rl::SceneObject& bike = f.player().Object();
        bike.AddComponent<controlHub>();
        body = bike.AddComponent<rl::Rigidbody>();
        body->useGravity = false;
        replay = f.race->Object().AddComponent<ReplayManager>();
        rig.Frame(0.02);
        body->SetVelocity({10, 0, 0});
        replay->GetRacersAndStartRecording({&f.player()});
        // 400 frames of 0.02 s are the 8 s of riding, and at 10 m/s each frame covers 0.2 m.
        rig.Frames(400, 0.02);
        replay->StopRecording();
        ASSERT_NEAR(replay->TotalFrames, 400, 2);
        replay->ViewReplay();
        rig.Frame(0.02);
        ASSERT_TRUE(HudFixture::Shown(f.hud->replayPanel));
        rl::SceneObject* track = nullptr;
        // The bar is found by its component among the panel's direct children, so its name is free
        // to change but its depth is not.
        for (rl::Transform* c : f.hud->replayPanel->transform.Children())
            if (c->Object().GetComponent<ReplayScrubber>()) track = &c->Object();
        ASSERT_TRUE(track) << "the replay panel has no progress bar to drag";
        bar = track->GetComponent<rl::RectTransform>()->ScreenRect();
        ASSERT_GT(bar.width, 100);
    }
    rl::Vector2 At(float fraction) const { return {bar.x + bar.width * fraction, bar.y + bar.height * 0.5f}; }
    // Runs one whole frame: a positive button presses, a negative one releases and 0 only moves.
    // Between a press and a release the button stays held, which is what makes a drag.
    void Mouse(rl::Vector2 p, int button = 0) {
        rig.input->BeginFrame(0.02f);
        rig.input->SetMousePosition(p);
        if (button > 0) rig.input->PressKey(rl::KeyCode::Mouse0);
        if (button < 0) rig.input->ReleaseKey(rl::KeyCode::Mouse0);
        f.world.Frame(0.02);
    }
    // The frame shown, and the bike where it was at that frame.
    void ExpectShowing(float fraction, int slack) {
        const int expected = int(fraction * float(replay->TotalFrames));
        EXPECT_NEAR(replay->CurrentFrame, expected, slack) << fraction;
        const VehicleState s = replay->racers[0].vehicleState->Sample(replay->CurrentFrame);
        EXPECT_NEAR(body->Position().x, s.Position.x, 0.25f) << "the bike jumped with the replay";
        // Checks the place without the recording: frame 240 should lie near 48 m, with 0.2 m
        // allowed per frame of slack plus 0.25 m.
        EXPECT_NEAR(body->Position().x, float(expected) * 0.2f, 0.2f * float(slack) + 0.25f);
    }
};

TEST_F(ReplayBar, AClickOnTheProgressBarJumpsThereAndPlaybackGoesOn) {
    rig.Frames(20, 0.02);
    // Playback is still far from the target, so reaching about frame 240 of 400 can only come from
    // the click.
    ASSERT_LT(replay->CurrentFrame, 40);
    Mouse(At(0.6f));
    Mouse(At(0.6f), +1);
    Mouse(At(0.6f), -1);
    // The slack of 3 leaves room for the frames that play on during the click itself.
    ExpectShowing(0.6f, 3);
    rig.Frames(50, 0.02);
    EXPECT_NEAR(replay->CurrentFrame, int(0.6f * float(replay->TotalFrames)) + 50, 4) << "plays on from there";
    EXPECT_NEAR(f.hud->progressBar->fillAmount, replay->ReplayPercent, 0.01f);
}

TEST_F(ReplayBar, DraggingAlongTheBarWhilePausedFollowsThePointer) {
    replay->PauseReplay();
    Mouse(At(0.2f));
    Mouse(At(0.2f), +1);
    ExpectShowing(0.2f, 1);
    // Forward first and then back, since seeking has to work in both directions within one drag.
    for (float x : {0.3f, 0.4f, 0.5f}) Mouse(At(x));
    ExpectShowing(0.5f, 1);
    for (float x : {0.45f, 0.4f, 0.35f}) Mouse(At(x));
    ExpectShowing(0.35f, 1);
    // Past the end of the bar: the last frame there is, not beyond.
    Mouse({bar.x + bar.width + 200, bar.y});
    // The furthest frame a drag reaches is two below the total, for example 398 of 400.
    EXPECT_EQ(replay->CurrentFrame, replay->TotalFrames - 2);
    Mouse({bar.x + bar.width + 200, bar.y}, -1);
    // Still paused where it was let go.
    rig.Frames(10, 0.02);
    EXPECT_EQ(replay->CurrentFrame, replay->TotalFrames - 2);
}

}  // namespace
}  // namespace Pelotan::test
