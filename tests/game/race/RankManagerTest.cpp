#include <gtest/gtest.h>

#include "tests/game/race/RaceFixture.h"

using namespace Pelotan;
using Pelotan::test::RaceFixture;

namespace {

// Racers whose completion is set by hand: their trackers stay off.
std::vector<RaceFixture::Racer> StillRacers(RaceFixture& f, int count) {
    std::vector<RaceFixture::Racer> out;
    for (int k = 0; k < count; ++k) {
        auto r = f.AddRacer("R" + std::to_string(k + 1), float(-10 * k));
        r.tracker->SetEnabled(false);
        r.rider->SetEnabled(false);
        out.push_back(r);
    }
    f.Ready();
    return out;
}

}  // namespace

TEST(RankManager, PositionsFollowCompletionFromTheFirstPassOnwards) {
    RaceFixture f(RaceType::Circuit);
    auto racers = StillRacers(f, 3);
    racers[0].tracker->raceCompletion = 10;
    racers[1].tracker->raceCompletion = 30;
    racers[2].tracker->raceCompletion = 20;
    EXPECT_EQ(f.ranks->racerRanks.size(), 3u) << "trimmed to one record per racer";
    f.Run(0.08f);  // the first pass comes 0.1 s after the ranking's first frame
    EXPECT_EQ(racers[0].stats->rank, 0);
    f.Run(0.04f);
    EXPECT_EQ(racers[1].stats->rank, 1);
    EXPECT_EQ(racers[2].stats->rank, 2);
    EXPECT_EQ(racers[0].stats->rank, 3);

    racers[0].tracker->raceCompletion = 40;
    f.Run(0.4f);
    EXPECT_EQ(racers[0].stats->rank, 3) << "positions lag the sort until the next pass";
    f.Run(0.1f);
    EXPECT_EQ(racers[0].stats->rank, 1);
    EXPECT_EQ(racers[1].stats->rank, 2);
    EXPECT_EQ(racers[2].stats->rank, 3);
}

TEST(RankManager, EqualCompletionKeepsThePreviousOrder) {
    RaceFixture f(RaceType::Circuit);
    auto racers = StillRacers(f, 3);
    racers[0].tracker->raceCompletion = 5;
    racers[1].tracker->raceCompletion = 7;
    racers[2].tracker->raceCompletion = 6;
    f.Run(0.2f);
    ASSERT_EQ(racers[1].stats->rank, 1);
    ASSERT_EQ(racers[2].stats->rank, 2);
    for (auto& r : racers) r.tracker->raceCompletion = 12.34f;
    for (int pass = 0; pass < 4; ++pass) {
        f.Run(0.5f);
        EXPECT_EQ(racers[1].stats->rank, 1);
        EXPECT_EQ(racers[2].stats->rank, 2);
        EXPECT_EQ(racers[0].stats->rank, 3);
    }
    // One rounding step is enough to pass.
    racers[0].tracker->raceCompletion = 12.35f;
    f.Run(0.5f);
    EXPECT_EQ(racers[0].stats->rank, 1);
}

TEST(RankManager, SpeedTrapSumLeadsWhateverTheTrackPosition) {
    RaceFixture f(RaceType::SpeedTrap);
    auto racers = StillRacers(f, 2);
    racers[0].tracker->raceCompletion = 60;
    racers[0].stats->speedRecord = 100;
    racers[1].tracker->raceCompletion = 5;
    racers[1].stats->speedRecord = 240;
    f.Run(0.2f);
    EXPECT_EQ(racers[1].stats->rank, 1);
    EXPECT_EQ(racers[0].stats->rank, 2);
}

TEST(RankManager, DriftMedalRanks) {
    RaceManager rm;
    struct Case {
        float points;
        int rank;
    } cases[] = {{999, 4}, {1000, 3}, {4999.9f, 3}, {5000, 2}, {7500, 2}, {9999, 2}, {10000, 1}, {25000, 1}, {0, 4}};
    for (const Case& k : cases) EXPECT_EQ(RankManager::DriftMedalRank(k.points, rm), k.rank) << k.points;
}

TEST(RankManager, DriftRaceRanksByMedalNotByPosition) {
    RaceFixture f(RaceType::Drift);
    auto racers = StillRacers(f, 1);
    f.Run(0.2f);
    EXPECT_EQ(racers[0].stats->rank, 4) << "no drift points scored";
}

TEST(RankManager, KnockOutLeavesTheActiveListButNotTheCount) {
    RaceFixture f(RaceType::Elimination);
    auto racers = StillRacers(f, 4);
    for (int k = 0; k < 4; ++k) racers[size_t(k)].tracker->raceCompletion = float(40 - 10 * k);
    f.Run(0.2f);
    ASSERT_EQ(racers[3].stats->rank, 4);
    EXPECT_EQ(f.ranks->currentRacers, 4);

    Statistics* last = f.race->GetLastPlace();
    ASSERT_EQ(last, racers[3].stats);
    f.race->KnockoutRacer(last);
    EXPECT_EQ(f.ranks->currentRacers, 3);
    EXPECT_EQ(f.ranks->totalRacers, 4);
    EXPECT_EQ(f.ranks->racerRanks.size(), 4u);

    // The others ride on; the knocked-out racer keeps its place and its frozen completion.
    for (int k = 0; k < 3; ++k) racers[size_t(k)].tracker->raceCompletion += 20;
    racers[3].tracker->raceCompletion = 99;  // no longer read
    f.Run(1);
    EXPECT_EQ(racers[3].stats->rank, 4);
    EXPECT_EQ(f.race->GetLastPlace(), racers[2].stats);
    EXPECT_EQ(f.ranks->racerRanks[3].racer.Get(), racers[3].object);
}

TEST(RankManager, DestroyedRacerIsSkipped) {
    RaceFixture f(RaceType::Circuit);
    auto racers = StillRacers(f, 3);
    racers[0].tracker->raceCompletion = 3;
    racers[1].tracker->raceCompletion = 2;
    racers[2].tracker->raceCompletion = 1;
    f.Run(0.2f);
    f.world.Destroy(racers[1].object);
    f.Run(1);
    EXPECT_EQ(racers[0].stats->rank, 1);
    EXPECT_GE(racers[2].stats->rank, 2);
}
