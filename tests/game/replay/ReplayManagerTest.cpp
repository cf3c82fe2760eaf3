#include <gtest/gtest.h>

#include "engine/EngineComponents.h"
#include "engine/core/World.h"
#include "engine/math/Random.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Light.h"
#include "game/GameComponents.h"
#include "game/input/PlayerControl.h"
#include "game/race/RaceManager.h"
#include "game/race/Statistics.h"
#include "game/replay/ReplayManager.h"
#include "game/vehicle/Brakelight.h"
#include "game/vehicle/controlHub.h"
#include "tests/support/FixtureTrack.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PrefsSandbox.h"

using namespace Pelotan;
using rl::SceneObject;
using rl::test::FixtureTrack;

namespace {

// A race of three racers once round the fixture ring, recorded from the start.
class Replay : public ::testing::Test {
protected:
    void SetUp() override {
        rl::RegisterEngineComponents();
        RegisterGameComponents();  // the replay's place in the call order comes with its registration
        rl::Random::Seed(5);
    }
    rl::test::PrefsSandbox store;

    static void QuickRace(FixtureTrack& t) {
        t.race->countdownDelay = 0;
        t.race->countdownFrom = 0;
        t.race->_playerSpawnPosition = PlayerSpawnPosition::Selected;
        t.race->playerStartRank = 1;
        t.race->totalLaps = 2;  // the first crossing of the line starts the first lap
        t.race->totalRacers = 3;
    }
    // Spawns, starts and rides the race to its end; the riders weave a little so the poses change.
    static ReplayManager* RaceToTheEnd(FixtureTrack& t, ReplayManager* replay = nullptr) {
        if (!replay) replay = t.raceman->AddComponent<ReplayManager>();
        replay->keepReference = true;
        QuickRace(t);
        t.StartAndSpawn();
        float speed = 30;
        for (SceneObject* r : t.Racers()) {
            FixtureTrack::SetSpeed(r, speed);
            speed -= 4;
        }
        EXPECT_TRUE(t.RunUntil([&] { return t.race->raceStarted; }, 5));
        for (SceneObject* r : t.Racers()) r->GetComponent<controlHub>()->gas = 0.7f;
        EXPECT_TRUE(t.RunUntil([&] { return t.race->raceCompleted; }, 30));
        return replay;
    }
    static rl::Rigidbody* BodyOf(SceneObject* o) { return o->GetComponent<rl::Rigidbody>(); }
    // Frames of real time; game time stands still while paused.
    static void Frames(FixtureTrack& t, int n) {
        for (int i = 0; i < n; ++i) t.world.Frame(1.0 / 60.0);
    }
};

TEST_F(Replay, RecordsEveryRacerEveryStepFromTheStartToThePlayersFinish) {
    FixtureTrack t;
    ReplayManager* replay = t.raceman->AddComponent<ReplayManager>();
    QuickRace(t);
    t.StartAndSpawn();
    EXPECT_EQ(replay->replayState, ReplayState::NONE);
    EXPECT_EQ(replay->racers.size(), ReplayManager::kPreparedRacers);
    ASSERT_TRUE(t.RunUntil([&] { return t.race->raceStarted; }, 5));
    EXPECT_EQ(replay->replayState, ReplayState::Recording);
    ASSERT_EQ(replay->racers.size(), 3u);
    for (SceneObject* r : t.Racers()) FixtureTrack::SetSpeed(r, 30);
    const double started = t.world.time.fixedTime;
    ASSERT_TRUE(t.RunUntil([&] { return t.race->raceCompleted; }, 30));
    EXPECT_EQ(replay->replayState, ReplayState::NONE);
    const int steps = int(std::lround((t.world.time.fixedTime - started) / 0.02));
    EXPECT_NEAR(replay->TotalFrames, steps, 1);
    for (const ReplayManager::Racer& r : replay->racers) EXPECT_EQ(r.vehicleState->FrameCount(), replay->TotalFrames);
    // Nothing grows once recording has stopped.
    t.Run(1);
    EXPECT_EQ(replay->racers[1].vehicleState->FrameCount(), replay->TotalFrames);
}

// Forwards to the end, then backwards to the start: every body where it was at that frame, at any frame rate.
TEST_F(Replay, PlaybackPutsEveryBikeWhereItWasForwardsAndBackwards) {
    for (double frame : {1.0 / 30.0, 1.0 / 144.0}) {
        FixtureTrack t;
        ReplayManager* replay = RaceToTheEnd(t);
        ASSERT_TRUE(t.RunUntil([&] { return t.race->_raceState == RaceState::Complete; }, 4));
        const int total = replay->TotalFrames;
        ASSERT_GT(total, 100);
        replay->ViewReplay();
        EXPECT_EQ(t.race->_raceState, RaceState::Replay);
        EXPECT_EQ(replay->replayState, ReplayState::Playing);
        for (SceneObject* r : t.Racers()) {
            EXPECT_TRUE(r->GetComponent<Statistics>()->finishedRace);
            EXPECT_TRUE(BodyOf(r)->isKinematic);
        }
        const double start = t.world.time.gameTime;
        ASSERT_TRUE(t.RunUntil([&] { return replay->CurrentFrame >= total - 4; }, 60, frame));
        // Normal speed plays in real time: one frame per physics step.
        EXPECT_NEAR(t.world.time.gameTime - start, (total - 4) * 0.02, frame + 0.021);
        EXPECT_NEAR(replay->ReplayPercent, float(replay->CurrentFrame) / float(total), 1e-6f);
        replay->AdjustPlaybackSpeed(-1);
        ASSERT_TRUE(t.RunUntil([&] { return replay->PlaybackSpeed == 1; }, 60, frame));
        EXPECT_LE(replay->CurrentFrame, 2);
        const ReplayReference& ref = replay->Reference();
        EXPECT_GT(ref.Compared(), size_t(3 * (total - 10) * 2 - 20));
        EXPECT_LT(ref.MaxPositionError(), 0.02f);
        EXPECT_LT(ref.MaxRotationError(), 1.0f);
    }
}

TEST_F(Replay, SpeedControlsPauseAndReverse) {
    FixtureTrack t;
    ReplayManager* replay = RaceToTheEnd(t);
    replay->ViewReplay();
    t.Run(1);
    // The same speed twice returns to normal; another speed takes over.
    replay->AdjustPlaybackSpeed(2);
    EXPECT_EQ(replay->PlaybackSpeed, 2);
    int before = replay->CurrentFrame;
    t.Run(0.2);
    EXPECT_NEAR(replay->CurrentFrame - before, 20, 2);
    replay->AdjustPlaybackSpeed(2);
    EXPECT_EQ(replay->PlaybackSpeed, 1);
    // Pause stops game time; pausing again restores it and normal speed.
    replay->AdjustPlaybackSpeed(4);
    replay->PauseReplay();
    EXPECT_EQ(replay->PlaybackSpeed, 0);
    EXPECT_EQ(t.world.time.timeScale, 0);
    before = replay->CurrentFrame;
    Frames(t, 30);
    EXPECT_EQ(replay->CurrentFrame, before);
    replay->PauseReplay();
    EXPECT_EQ(replay->PlaybackSpeed, 1);
    EXPECT_EQ(t.world.time.timeScale, 1);
    // Fast reverse runs back to the start, where normal speed resumes (never before frame 0).
    replay->AdjustPlaybackSpeed(-7);
    ASSERT_TRUE(t.RunUntil([&] { return replay->PlaybackSpeed == 1; }, 10));
    EXPECT_GE(replay->CurrentFrame, 0);
    EXPECT_LE(replay->CurrentFrame, 2);
    // A speed control while paused also restarts game time.
    replay->PauseReplay();
    replay->AdjustPlaybackSpeed(2);
    EXPECT_EQ(t.world.time.timeScale, 1);
}

TEST_F(Replay, LoopsAtTheEndAndKeepsPlayingBehindTheResults) {
    FixtureTrack t;
    ReplayManager* replay = RaceToTheEnd(t);
    ASSERT_TRUE(t.RunUntil([&] { return t.race->_raceState == RaceState::Complete; }, 4));
    replay->ViewReplay();
    const int total = replay->TotalFrames;
    ASSERT_TRUE(t.RunUntil([&] { return replay->CurrentFrame >= total - 3; }, 60));
    ASSERT_TRUE(t.RunUntil([&] { return replay->CurrentFrame < 5; }, 1));
    // Back at the start, every bike with it.
    SceneObject* player = t.Player();
    EXPECT_LT((BodyOf(player)->Position() - replay->racers[0].vehicleState->Sample(replay->CurrentFrame).Position).Magnitude(), 0.02f);
    EXPECT_EQ(replay->replayState, ReplayState::Playing);
    t.Run(1);
    EXPECT_NEAR(replay->CurrentFrame, 50, 3);

    replay->ExitReplay();
    EXPECT_EQ(t.race->_raceState, RaceState::Complete);
    EXPECT_EQ(replay->replayState, ReplayState::Playing);
    const int behind = replay->CurrentFrame;
    const rl::Vector3 was = BodyOf(player)->Position();
    t.Run(0.5);
    EXPECT_GT(replay->CurrentFrame, behind + 20);
    EXPECT_GT((BodyOf(player)->Position() - was).Magnitude(), 1.0f);
    // Viewing again goes on from there.
    const int at = replay->CurrentFrame;
    replay->ViewReplay();
    EXPECT_EQ(t.race->_raceState, RaceState::Replay);
    t.world.Frame(1.0 / 60.0);
    EXPECT_GE(replay->CurrentFrame, at);
    EXPECT_LE(replay->CurrentFrame, at + 2);
}

TEST_F(Replay, StepAndSeekShowTheFrameAtOnce) {
    FixtureTrack t;
    ReplayManager* replay = RaceToTheEnd(t);
    replay->ViewReplay();
    t.Run(1);
    replay->PauseReplay();
    SceneObject* player = t.Player();
    const int at = replay->CurrentFrame;
    replay->StepFrame(+1);
    EXPECT_EQ(replay->CurrentFrame, at + 1);
    EXPECT_EQ(BodyOf(player)->Position(), replay->racers[0].vehicleState->Sample(at + 1).Position);
    replay->StepFrame(-1);
    replay->StepFrame(-1);
    EXPECT_EQ(replay->CurrentFrame, at - 1);
    EXPECT_EQ(BodyOf(player)->Position(), replay->racers[0].vehicleState->Sample(at - 1).Position);
    replay->SeekToPercent(0.5f);
    EXPECT_NEAR(replay->CurrentFrame, replay->TotalFrames / 2, 1);
    EXPECT_NEAR(replay->ReplayPercent, 0.5f, 0.01f);
    EXPECT_EQ(BodyOf(player)->Position(), replay->racers[0].vehicleState->Sample(replay->CurrentFrame).Position);
    replay->SeekToPercent(7);  // clamped to the last playable frame
    EXPECT_EQ(replay->CurrentFrame, replay->TotalFrames - 2);
    replay->SeekToPercent(-1);
    EXPECT_EQ(replay->CurrentFrame, 0);
    // Still paused: nothing moves.
    Frames(t, 20);
    EXPECT_EQ(replay->CurrentFrame, 0);
}

TEST_F(Replay, NothingRecordedMeansNoReplay) {
    FixtureTrack t;
    ReplayManager* replay = t.raceman->AddComponent<ReplayManager>();
    t.race->autoStartReplay = true;
    t.StartAndSpawn();
    replay->ViewReplay();
    EXPECT_EQ(replay->replayState, ReplayState::NONE);
    t.race->AutoStartReplay();
    EXPECT_EQ(replay->replayState, ReplayState::NONE);
    replay->StopRecording();
    EXPECT_EQ(replay->TotalFrames, 0);
}

TEST_F(Replay, AutomaticReplayStartsBehindTheResults) {
    FixtureTrack t;
    ReplayManager* replay = t.raceman->AddComponent<ReplayManager>();
    t.race->autoStartReplay = true;
    RaceToTheEnd(t, replay);
    ASSERT_TRUE(t.RunUntil([&] { return t.race->_raceState == RaceState::Complete; }, 4));
    EXPECT_EQ(replay->replayState, ReplayState::Playing);
    const int at = replay->CurrentFrame;
    t.Run(0.5);
    EXPECT_GT(replay->CurrentFrame, at + 20);
}

// Past its ceiling the recording drops its oldest part and goes on to the finish: one log line,
// the bytes held near the ceiling, the most recent part played back where it was.
TEST_F(Replay, PastItsCeilingTheRecordingKeepsTheMostRecentPart) {
    rl::test::LogCapture log;
    FixtureTrack t;
    ReplayManager* replay = t.raceman->AddComponent<ReplayManager>();
    replay->keepReference = true;
    QuickRace(t);
    t.race->totalLaps = 6;
    t.StartAndSpawn();
    ASSERT_TRUE(t.RunUntil([&] { return t.race->raceStarted; }, 5));
    for (SceneObject* r : t.Racers()) FixtureTrack::SetSpeed(r, 30);
    // Riders pumping the throttle store an input event every few steps: the records fill chunk
    // after chunk.
    int frame = 0;
    auto pump = [&] {
        ++frame;
        for (SceneObject* r : t.Racers()) r->GetComponent<controlHub>()->gas = (frame / 4) % 2 ? 0.8f : 0;
        return t.race->raceCompleted;
    };
    // Once the first chunk of events is closed (about 18 s), a little more room.
    ASSERT_FALSE(t.RunUntil(pump, 22));
    const size_t ceiling = replay->RecordingBytes() + 300;
    replay->maxRecordingBytes = int(ceiling);
    const double recordedFrom = t.world.time.fixedTime - replay->GetTotalFrames() * 0.02;
    ASSERT_TRUE(t.RunUntil(pump, 60));
    size_t lines = 0;
    for (const auto& line : log.Lines()) lines += line.text.find("reached its limit") != std::string::npos;
    EXPECT_EQ(lines, 1u);
    EXPECT_LE(replay->RecordingBytes(), ceiling + 3 * 100);
    // Every step to the finish is there; the start is gone.
    const int steps = int(std::lround((t.world.time.fixedTime - recordedFrom) / 0.02));
    EXPECT_NEAR(replay->TotalFrames, steps, 60);
    const int first = replay->FirstFrame();
    EXPECT_GT(first, 100);
    EXPECT_LT(first, replay->TotalFrames - 200);
    for (const ReplayManager::Racer& r : replay->racers) {
        EXPECT_EQ(r.vehicleState->FrameCount(), replay->TotalFrames);
        EXPECT_EQ(r.vehicleState->FirstFrame(), first);
    }
    // Playback starts at the oldest frame kept and shows every bike where it was, to the end and
    // back to that start.
    replay->ViewReplay();
    t.world.Frame(1.0 / 60.0);
    EXPECT_GE(replay->CurrentFrame, first);
    EXPECT_LE(replay->CurrentFrame, first + 2);
    EXPECT_LT(replay->ReplayPercent, 0.01f);
    ASSERT_TRUE(t.RunUntil([&] { return replay->CurrentFrame >= replay->TotalFrames - 4; }, 90));
    replay->AdjustPlaybackSpeed(-4);
    ASSERT_TRUE(t.RunUntil([&] { return replay->PlaybackSpeed == 1; }, 60));
    EXPECT_GE(replay->CurrentFrame, first);
    EXPECT_LE(replay->CurrentFrame, first + 6);
    EXPECT_GT(replay->Reference().Compared(), size_t(3 * (replay->TotalFrames - first)));
    EXPECT_LT(replay->Reference().MaxPositionError(), 0.02f);
    replay->SeekToPercent(0);
    EXPECT_EQ(replay->CurrentFrame, first);
}

// The tail lamp follows the recorded brake: a braking phase of the race lights it again in the
// replay, and the release darkens it; nothing but the replay writes the brake then.
TEST_F(Replay, TheTailLampLightsWhereTheRaceBrakedAndDarkensWhereItLetGo) {
    FixtureTrack t;
    SceneObject* lampObj = t.templates.CreateObject("TailLamp", &t.playerTemplate->transform);
    auto* light = lampObj->AddComponent<rl::Light>();
    SceneObject* glow = t.templates.CreateObject("BrakeGlow", &t.playerTemplate->transform);
    auto* lamp = t.playerTemplate->AddComponent<Brakelight>();
    lamp->brakelight = light;
    lamp->brakePlane = glow;
    ReplayManager* replay = t.raceman->AddComponent<ReplayManager>();
    QuickRace(t);
    t.StartAndSpawn();
    for (SceneObject* r : t.Racers()) FixtureTrack::SetSpeed(r, 30);
    ASSERT_TRUE(t.RunUntil([&] { return t.race->raceStarted; }, 5));
    controlHub* hub = t.Player()->GetComponent<controlHub>();
    t.Run(1);
    hub->thang = 1;
    const int braked = replay->GetTotalFrames();
    t.Run(1);
    hub->thang = 0;
    const int released = replay->GetTotalFrames();
    ASSERT_TRUE(t.RunUntil([&] { return t.race->raceCompleted; }, 30));
    ASSERT_GT(replay->TotalFrames, released + 100);

    auto* played = t.Player()->GetComponent<Brakelight>();
    rl::Light* shown = played->brakelight.Get();
    SceneObject* plane = played->brakePlane.Get();
    ASSERT_TRUE(shown && plane);
    replay->ViewReplay();
    struct Phase { int frame; bool lit; };
    for (Phase p : {Phase{braked - 20, false}, Phase{braked + 10, true}, Phase{released - 5, true}, Phase{released + 10, false}}) {
        SCOPED_TRACE(p.frame);
        ASSERT_TRUE(t.RunUntil([&] { return replay->CurrentFrame >= p.frame; }, 30));
        t.world.Frame(1.0 / 60.0);  // the lamp reads the hub in the frame after the step
        EXPECT_FLOAT_EQ(shown->intensity, p.lit ? 1.0f : 0.5f);
        EXPECT_EQ(plane->ActiveSelf(), p.lit);
    }
}

}  // namespace
