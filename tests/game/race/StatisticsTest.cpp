/*
 * Rides racers round a test circuit and checks what their Statistics record: lap and count-down
 * clocks, checkpoints and speed traps, wrong-way and respawn detection, stored best times, and the
 * change between player and AI driver. A test adds checkpoints and racers, calls Ready and then
 * Start, or lets StartWithOneRacer get a single racer under way. The rider's speed is in units per
 * second, so expected times are distances divided by speed. On-screen messages are checked through
 * the captured log, and best times through the preferences store.
 */
#include <gtest/gtest.h>

#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "game/ai/OpponentControl.h"
#include "game/input/PlayerControl.h"
#include "tests/game/race/RaceFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PrefsSandbox.h"

using namespace Pelotan;
using Pelotan::test::RaceFixture;

TEST(Checkpoints, ClockStartsAtTheBudgetEachCheckpointAddsOncePerLapAndZeroKnocksOut) {
    rl::test::LogCapture log;
    RaceFixture f(RaceType::Checkpoints, 3);
    f.AddCheckpoint(100, CheckpointType::TimeCheckpoint, 4);
    f.AddCheckpoint(200, CheckpointType::Speedtrap);  // not in play in this race type
    auto r = f.AddRacer("You", RaceFixture::kGrid, true);
    auto rival = f.AddRacer("Rival", RaceFixture::kGrid - 5);
    f.Ready();
    // The clock shows its full 10 s after this run because it does not count down before Start.
    f.Run(0.1);
    EXPECT_EQ(r.stats->lapTimeCounter, 10);
    ASSERT_EQ(r.stats->checkpoints.size(), 1u);
    f.Start();
    r.rider->speed = 60;
    ASSERT_TRUE(f.RunUntil([&] { return r.rider->distance >= 101; }));
    EXPECT_EQ(r.stats->checkpoint, 1);
    // About 141 units from the grid at 60 per second take 2.35 s, so the clock reads 10 - 2.35 + 4
    // = 11.65 s.
    EXPECT_NEAR(r.stats->lapTimeCounter, 10 - 141.0f / 60 + 4, 0.1f);
    EXPECT_EQ(log.Count("Race info (1 s): + 00:04:00"), 1u);
    // The rider backs over it and passes again: counts once per lap.
    r.rider->speed = -60;
    // 12 units back and then 24 forward take the rider from about 101 to 89 and on to 113, across
    // the checkpoint at 100 both ways.
    f.Run(0.2f);
    r.rider->speed = 60;
    f.Run(0.4f);
    EXPECT_EQ(r.stats->checkpoint, 1);

    // The rival stands still until its clock runs out.
    f.Run(10 - 141.0f / 60 + 0.1f - 0.6f);
    EXPECT_TRUE(rival.stats->knockedOut);
    EXPECT_EQ(f.ranks->currentRacers, 1);
    EXPECT_EQ(f.ranks->totalRacers, 2);
    const float frozen = rival.stats->lapTimeCounter;
    f.Run(0.5f);
    EXPECT_EQ(rival.stats->lapTimeCounter, frozen) << "a knocked-out racer's clock stops";
}

TEST(Checkpoints, CountDownClockCarriesOverToTheNextLap) {
    RaceFixture f(RaceType::Checkpoints, 3);
    // A budget large enough that the racer is not knocked out during the lap, with no checkpoints
    // to add to it.
    f.race->initialCheckpointTime = 60;
    auto r = f.StartWithOneRacer("You", 60);
    ASSERT_TRUE(f.RunUntil([&] { return r.stats->lap >= 2; }));
    // The clock reads 60 less the whole time ridden. A clock reset at the line would be back near
    // 60.
    EXPECT_NEAR(r.stats->lapTimeCounter, 60 - (f.circuit->Length + 42) / 60, 0.1f);
}

TEST(SpeedTraps, TrapAddsTheHubSpeedAndShowsItWithTheMphLabel) {
    rl::test::LogCapture log;
    RaceFixture f(RaceType::SpeedTrap, 3);
    f.AddCheckpoint(100, CheckpointType::Speedtrap);
    f.AddCheckpoint(150, CheckpointType::TimeCheckpoint);  // not in play
    auto r = f.StartWithOneRacer("You", 60);
    r.hub->currentSpeed = 120;  // km/h, yet the label says mph
    // Far enough to pass both the trap at 100 and the time checkpoint at 150, so the checkpoint
    // count of 0 below shows that the second was ignored.
    ASSERT_TRUE(f.RunUntil([&] { return r.rider->distance >= 160; }));
    EXPECT_EQ(r.stats->speedRecord, 120);
    EXPECT_EQ(r.stats->checkpoint, 0);
    EXPECT_EQ(log.Count("Race info (1 s): + 120 mph"), 1u);
    r.hub->currentSpeed = 62.5f;
    // The rider's distance keeps growing over the laps, so this point is 10 units past the trap on
    // the second lap. The sum becomes 120 + 62.5 = 182.5.
    ASSERT_TRUE(f.RunUntil([&] { return r.rider->distance >= f.circuit->Length + 110; }));
    EXPECT_EQ(r.stats->speedRecord, 182.5f) << "the trap counts again on the next lap";
    EXPECT_EQ(log.Count("Race info (1 s): + 62.5 mph"), 1u);
}

TEST(DriftClock, TimedDriftFinishesWhenTheClockRunsOut) {
    RaceFixture f(RaceType::Drift, 3);
    f.race->timeLimit = true;
    // The limit is in seconds. The runs after Start stop at 1.9 s and 2.1 s, one on each side of
    // it, and the race ends by the clock, not by its laps.
    f.race->driftTimeLimit = 2;
    auto r = f.AddRacer("You", RaceFixture::kGrid, true);
    f.Ready();
    f.Run(0.1f);
    EXPECT_EQ(r.stats->lapTimeCounter, 2);
    f.Start();
    f.Run(1.9f);
    EXPECT_FALSE(r.stats->finishedRace);
    f.Run(0.2f);
    EXPECT_TRUE(r.stats->finishedRace);
    EXPECT_TRUE(f.race->raceCompleted);
}

TEST(WrongWay, RaisedAfterOneSecondAtSixUnitsButNeverAtFour) {
    struct Case {
        float speed;
        bool raised;
    } cases[] = {{4, false}, {6, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.speed);
        RaceFixture f(RaceType::Circuit);
        auto r = f.AddRacer("You", 50, true);
        auto* body = r.object->AddComponent<rl::Rigidbody>();
        // Gravity would add a falling part to the velocity, and the reported speed would no longer
        // be the 4 or 6 under test.
        body->useGravity = false;
        f.Run(0.5f);  // the route target settles ahead
        // Turned against the route, held in place on it by the script while the body reports its speed.
        r.rider->speed = -0.0001f;
        // Has to come before the velocity is set, which is taken from the direction the object
        // faces after the turn.
        r.rider->Place();
        body->SetVelocity(r.object->transform.Forward() * k.speed);
        // 0.9 s is just short of the one-second delay, so even the fast case is not flagged yet;
        // the next run brings it to 1.2 s.
        f.Run(0.9f);
        EXPECT_FALSE(r.stats->goingWrongway);
        f.Run(0.3f);
        EXPECT_EQ(r.stats->goingWrongway, k.raised);
    }
}

// Roll is read as 0 to 360 degrees, so 281 is a lean of 79 degrees to the other side and 279 one
// of 81. The cases thus test the limit on both sides: 79 degrees either way is still riding, while
// 81 and 90 count as lying down.
TEST(Respawn, LyingOnItsSideForFiveSecondsPutsTheRacerBackAtTheNodeBefore) {
    struct Case {
        float roll;
        bool respawned;
    } cases[] = {{90, true}, {79, false}, {279, true}, {281, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.roll);
        RaceFixture f(RaceType::Circuit);
        auto r = f.StartWithOneRacer("You", 60);
        f.Run(2);  // past a few nodes
        r.rider->speed = 0;
        const int registered = r.stats->currentNodeNumber;
        // Guards the index below, which would be negative with fewer than two nodes registered.
        // With currentNodeNumber at 3, for example, the node expected is path[1].
        ASSERT_GE(registered, 2);
        rl::SceneObject* expected = r.stats->path[size_t(registered - 2)].Get();
        ASSERT_EQ(r.stats->lastPassedNode.Get(), expected);
        r.rider->SetEnabled(false);  // it lies where it fell
        r.object->transform.SetLocalEulerAngles({0, 0, k.roll});
        // Just under the five seconds. The timer has been counting for a racer that lies down and
        // has not left zero for one that only leans.
        f.Run(4.9f);
        if (k.respawned) EXPECT_GT(r.stats->reviveTimer, 4.5f);
        else EXPECT_EQ(r.stats->reviveTimer, 0);
        f.Run(0.2f);
        // A respawn puts the racer 0.1 above the node, so the distance is measured to that raised
        // point.
        const float toNode = rl::Vector3::Distance(r.object->transform.Position(),
                                                   expected->transform.Position() + rl::Vector3{0, 0.1f, 0});
        if (k.respawned) {
            EXPECT_LT(toNode, 1e-3f);
            // The timer starts again from zero on a respawn, which happened at most 0.1 s ago.
            EXPECT_LT(r.stats->reviveTimer, 0.2f);
        } else {
            EXPECT_GT(toNode, 1.0f);
            EXPECT_EQ(r.stats->reviveTimer, 0);
        }
    }
}

// googletest builds a new fixture object for each test, so each gets a sandbox of its own. The
// tests rely on starting with no stored record.
class BestTime : public ::testing::Test {
protected:
    rl::test::PrefsSandbox store;
};

TEST_F(BestTime, FirstLapOnAnUnrecordedTrackIsStoredOnceWithOneMessage) {
    rl::test::LogCapture log;
    RaceFixture f(RaceType::Circuit, 3, "Harbour");
    auto r = f.StartWithOneRacer("You", 60);
    ASSERT_TRUE(f.RunUntil([&] { return r.stats->lap >= 2; }));
    rl::Prefs& prefs = rl::Prefs::Instance();
    // The track name is appended to both keys. The record is kept twice, as a number under
    // BestTimeFloat and as display text under BestTime, and the two must agree.
    ASSERT_TRUE(prefs.HasKey("BestTimeFloatHarbour"));
    EXPECT_EQ(prefs.GetFloat("BestTimeFloatHarbour"), r.stats->prevLapCounter);
    EXPECT_EQ(prefs.GetString("BestTimeHarbour"), RaceManager::FormatTime(r.stats->prevLapCounter));
    EXPECT_EQ(log.Count("Race info (2 s): New best time!"), 1u);

    // A slower lap keeps the record; the stored value only ever falls.
    r.rider->speed = 30;
    ASSERT_TRUE(f.RunUntil([&] { return r.stats->lap >= 3; }));
    EXPECT_GT(r.stats->prevLapCounter, r.stats->bestLapCounter);
    EXPECT_EQ(prefs.GetFloat("BestTimeFloatHarbour"), r.stats->bestLapCounter);
    EXPECT_EQ(log.Count("Race info (2 s): New best time!"), 1u);
}

TEST_F(BestTime, AFasterStoredRecordStaysAndShowsNoMessage) {
    rl::test::LogCapture log;
    // A record of 1.5 s is quicker than a lap at 60 can be. This race has no track name, so the
    // keys carry no suffix; the text is the same time as minutes, seconds and hundredths.
    rl::Prefs::Instance().SetFloat("BestTimeFloat", 1.5f);
    rl::Prefs::Instance().SetString("BestTime", "00:01:50");
    RaceFixture f(RaceType::Circuit, 3);
    auto r = f.StartWithOneRacer("You", 60);
    ASSERT_TRUE(f.RunUntil([&] { return r.stats->lap >= 2; }));
    EXPECT_EQ(rl::Prefs::Instance().GetFloat("BestTimeFloat"), 1.5f);
    EXPECT_EQ(rl::Prefs::Instance().GetString("BestTime"), "00:01:50");
    EXPECT_EQ(log.Count("Race info (2 s): New best time!"), 0u);
}

TEST_F(BestTime, OpponentsNeverTouchTheStoredRecord) {
    RaceFixture f(RaceType::Circuit, 3);
    auto r = f.StartWithOneRacer("Rival", 60, false);
    ASSERT_TRUE(f.RunUntil([&] { return r.stats->lap >= 2; }));
    // The opponent's lap is timed like any other; only the write to the store is left out.
    EXPECT_GT(r.stats->bestLapCounter, 0);
    EXPECT_FALSE(rl::Prefs::Instance().HasKey("BestTimeFloat"));
}

// In the count-down races the lap clock is a time budget or the elimination clock (which runs on
// below zero in a long race); a lap's time, the best lap and the stored record are still the time the lap took.
TEST_F(BestTime, CountDownRacesTimeTheLapsThemselves) {
    for (RaceType type : {RaceType::Elimination, RaceType::Checkpoints}) {
        SCOPED_TRACE(rl::EnumToString(type));
        RaceFixture f(type, 5, "Harbour");
        // Keeps the Checkpoints racer in for two full laps. The Elimination race does not need it.
        f.race->initialCheckpointTime = 60;
        auto r = f.StartWithOneRacer("You", 60);
        ASSERT_TRUE(f.RunUntil([&] { return r.stats->lap >= 2; }));
        // The grid lies behind the line and kGrid is negative, so the first lap is longer than the
        // second. The second is therefore the best lap and replaces the record the first one
        // stored.
        const float firstLap = (f.circuit->Length - RaceFixture::kGrid) / 60;
        EXPECT_NEAR(r.stats->prevLapCounter, firstLap, 0.1f);
        ASSERT_TRUE(f.RunUntil([&] { return r.stats->lap >= 3; }));
        const float secondLap = f.circuit->Length / 60;
        EXPECT_NEAR(r.stats->prevLapCounter, secondLap, 0.1f);
        EXPECT_NEAR(r.stats->bestLapCounter, secondLap, 0.1f);
        EXPECT_EQ(r.stats->bestLapTime, RaceManager::FormatTime(r.stats->bestLapCounter));
        // A minus sign would mean that the time had been taken from the count-down clock after it
        // fell below zero.
        EXPECT_EQ(r.stats->bestLapTime.find('-'), std::string::npos) << r.stats->bestLapTime;
        EXPECT_EQ(rl::Prefs::Instance().GetFloat("BestTimeFloatHarbour"), r.stats->bestLapCounter);
        EXPECT_EQ(rl::Prefs::Instance().GetString("BestTimeHarbour"), r.stats->bestLapTime);
    }
}

TEST(DriverHandOver, AIModeAndPlayerModeSwapTheDrivers) {
    RaceFixture f(RaceType::Circuit);
    auto r = f.AddRacer("You", RaceFixture::kGrid, true);
    // Without a PlayerControl on the object AIMode changes nothing, so no AI driver is added
    // either.
    r.stats->AIMode();
    EXPECT_EQ(r.object->GetComponent<OpponentControl>(), nullptr) << "only a racer with player input hands over";

    auto* player = r.object->AddComponent<PlayerControl>();
    r.stats->AIMode();
    auto* ai = r.object->GetComponent<OpponentControl>();
    ASSERT_NE(ai, nullptr) << "added when missing";
    EXPECT_FALSE(player->Enabled());
    EXPECT_TRUE(ai->Enabled());

    r.stats->PlayerMode();
    EXPECT_TRUE(player->Enabled());
    EXPECT_FALSE(ai->Enabled());
    r.stats->AIMode();
    EXPECT_TRUE(ai->Enabled());
    // The second AIMode switches the existing driver back on; adding another would leave two of
    // them steering one racer.
    EXPECT_EQ(r.object->GetComponents<OpponentControl>().size(), 1u);
}

TEST(DriverHandOver, AFinishedPlayerRidesOnUnderAIOrStops) {
    for (bool continueAfterFinish : {true, false}) {
        SCOPED_TRACE(continueAfterFinish);
        RaceFixture f(RaceType::Circuit, 1);
        f.race->continueAfterFinish = continueAfterFinish;
        auto r = f.StartWithOneRacer("You", 60);
        auto* player = r.object->AddComponent<PlayerControl>();
        ASSERT_TRUE(f.RunUntil([&] { return r.stats->finishedRace; }));
        EXPECT_FALSE(player->Enabled());
        auto* ai = r.object->GetComponent<OpponentControl>();
        // Player input is off after the finish in both cases. When the racer is to stop, the AI
        // driver may be missing or merely disabled, so the null check comes first.
        EXPECT_EQ(ai != nullptr && ai->Enabled(), continueAfterFinish);
    }
}
