#include <gtest/gtest.h>

#include "engine/EngineComponents.h"
#include "engine/core/World.h"
#include "engine/math/Random.h"
#include "engine/physics/Rigidbody.h"
#include "game/GameComponents.h"
#include "game/input/PlayerControl.h"
#include "game/race/RaceManager.h"
#include "game/race/Statistics.h"
#include "game/replay/ReplayManager.h"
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

TEST_F(Replay, ARecordingStopsAtItsCeilingWithOneLogLine) {
    rl::test::LogCapture log;
    FixtureTrack t;
    ReplayManager* replay = t.raceman->AddComponent<ReplayManager>();
    QuickRace(t);
    t.StartAndSpawn();
    ASSERT_TRUE(t.RunUntil([&] { return t.race->raceStarted; }, 5));
    // Room for a few seconds more than the empty tracks take.
    const size_t empty = replay->RecordingBytes();
    replay->maxRecordingBytes = int(empty + 9000);
    for (SceneObject* r : t.Racers()) FixtureTrack::SetSpeed(r, 30);
    ASSERT_TRUE(t.RunUntil([&] { return t.race->raceCompleted; }, 30));
    size_t lines = 0;
    for (const auto& line : log.Lines()) lines += line.text.find("reached its limit") != std::string::npos;
    EXPECT_EQ(lines, 1u);
    EXPECT_LE(replay->RecordingBytes(), empty + 9000 + 3 * 100);
    ASSERT_GT(replay->TotalFrames, 10);
    EXPECT_LT(replay->TotalFrames, int((t.world.time.gameTime - 1) / 0.02));
    for (const ReplayManager::Racer& r : replay->racers) EXPECT_EQ(r.vehicleState->FrameCount(), replay->TotalFrames);
    // What was kept plays.
    replay->ViewReplay();
    t.Run(0.1);
    EXPECT_GT(replay->CurrentFrame, 3);
}

}  // namespace
