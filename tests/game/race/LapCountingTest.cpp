/*
 * Rides scripted racers round the fixture's circuit and checks lap counts, the final lap message
 * and the clocks. No physics is involved: the rider advances its distance and reports leaving the
 * finish volume to Statistics 2 units past the line. Racers start at -40 on lap 1, so the first
 * crossing only begins the race.
 */
#include <gtest/gtest.h>

#include "tests/game/race/RaceFixture.h"
#include "tests/support/LogCapture.h"

using namespace Pelotan;
using Pelotan::test::RaceFixture;

TEST(LapCounting, LeavingTheLineAtTheStartCountsNoLap) {
    RaceFixture f(RaceType::Circuit);
    auto r = f.AddRacer("You", RaceFixture::kGrid, true);
    f.Ready();
    f.Run(0.5);
    f.Start();
    r.rider->speed = 30;
    // 2.5 s at 30 units/s leads from -40 to about 35, past the line and the first node after it,
    // at about 26.
    f.Run(2.5);  // over the line at about 1.4 s
    EXPECT_GT(r.rider->distance, 2);
    EXPECT_EQ(r.stats->lap, 1);
    EXPECT_GT(r.stats->currentNodeNumber, 0) << "nodes after the line are registered";
}

TEST(LapCounting, ReversingOverTheLineAndBackGainsNothing) {
    RaceFixture f(RaceType::Circuit);
    auto r = f.StartWithOneRacer("You", 30);
    // Each 2 s leg covers 60 units: -40 to 20, back to -40, and to 20 again. The line is left
    // three times and the lap must stay 1.
    f.Run(2);  // forwards over the line
    r.rider->speed = -30;
    f.Run(2);  // backwards over it
    EXPECT_LT(r.rider->distance, -2);
    r.rider->speed = 30;
    f.Run(2);  // and forwards again
    EXPECT_GT(r.rider->distance, 2);
    EXPECT_EQ(r.stats->lap, 1);
}

TEST(LapCounting, FinalLapMessageWhenTheLastLapBeginsAndFinishWhenLapBecomesFour) {
    rl::test::LogCapture log;
    RaceFixture f(RaceType::Circuit, 3);
    auto r = f.StartWithOneRacer("You", 60);
    const float lap = f.circuit->Length;

    struct Step {
        int laps;  // whole laps ridden past the line
        int lap;
        bool finalLapShown, finished;
    } steps[] = {{1, 2, false, false}, {2, 3, true, false}, {3, 4, true, true}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.laps);
        // 10 units past the line is clear of the exit point at 2, so the crossing has been
        // reported by then.
        ASSERT_TRUE(f.RunUntil([&] { return r.rider->distance >= float(s.laps) * lap + 10; }));
        EXPECT_EQ(r.stats->lap, s.lap);
        EXPECT_EQ(log.Count("Race info (2 s): Final Lap!"), s.finalLapShown ? 1u : 0u);
        EXPECT_EQ(r.stats->finishedRace, s.finished);
    }
    EXPECT_TRUE(f.race->raceCompleted) << "the player's finish ends the race";
    EXPECT_EQ(r.tracker->raceCompletion, 100);
    // The clocks stop with the finish.
    const float total = r.stats->totalTimeCounter;
    f.Run(1);
    EXPECT_EQ(r.stats->totalTimeCounter, total);
    EXPECT_EQ(r.stats->lap, 4);
}

TEST(LapCounting, OpponentsGetNoFinalLapMessage) {
    rl::test::LogCapture log;
    RaceFixture f(RaceType::Circuit, 2);
    auto r = f.StartWithOneRacer("Rival", 60, false);
    // Lap 2 of 2 is the last one, where a player would get the message.
    ASSERT_TRUE(f.RunUntil([&] { return r.stats->lap >= 2; }));
    EXPECT_EQ(log.Count("Race info (2 s): Final Lap!"), 0u);
    EXPECT_FALSE(f.race->raceCompleted);
}

TEST(LapCounting, LapClockRestartsAndTheLastLapIsKept) {
    RaceFixture f(RaceType::Circuit, 3);
    auto r = f.StartWithOneRacer("You", 60);
    ASSERT_TRUE(f.RunUntil([&] { return r.stats->lap >= 2; }));
    // RunUntil checks after every 0.02 s frame, so the new lap is at most a frame or two old.
    EXPECT_LT(r.stats->lapTimeCounter, 0.05f);
    EXPECT_GT(r.stats->prevLapCounter, 5.0f);  // about 311 + 40 units at 60 units/s
    EXPECT_EQ(r.stats->bestLapCounter, r.stats->prevLapCounter);
    EXPECT_EQ(r.stats->prevLapTime.substr(0, 4), "00:0");
    EXPECT_EQ(r.stats->totalRaceTime, RaceManager::FormatTime(r.stats->totalTimeCounter));
}
