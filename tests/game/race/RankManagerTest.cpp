/*
 * Checks how racers are placed in a race, from completion, speed trap sums, drift medals,
 * knock-outs and finishing order. StillRacers builds a field that neither rides nor updates its
 * own progress, so a test moves a racer only by writing raceCompletion or speedRecord. Run then
 * advances the game clock and Ranks reads the places back in the order the racers were added, not
 * in race order. Timing matters throughout: passes that hand out places come at 0.1 s, 0.6 s, 1.1
 * s and so on, and the run lengths are chosen to stop just before or after one.
 */
#include <gtest/gtest.h>

#include "tests/game/race/RaceFixture.h"
#include "tests/support/LogCapture.h"

using namespace Pelotan;
using Pelotan::test::RaceFixture;
using Racers = std::vector<RaceFixture::Racer>;

namespace {

// Racers standing still with their completion set by hand (their trackers stay off).
Racers StillRacers(RaceFixture& f, const std::vector<float>& completions) {
    Racers out;
    for (size_t k = 0; k < completions.size(); ++k) {
        auto r = f.AddRacer("R" + std::to_string(k + 1), -10.0f * float(k));
        // With the tracker on, the completion written below could be overwritten by the racer's
        // real progress.
        r.tracker->SetEnabled(false);
        r.rider->SetEnabled(false);
        r.tracker->raceCompletion = completions[k];
        out.push_back(r);
    }
    // Comes after the loop so that the whole field exists when the ranking builds its records; the
    // first test reads their number right after this.
    f.Ready();
    return out;
}

// Element k is the place of racer k, so {3, 1, 2} means that the first racer added is third and
// the second one leads.
std::vector<int> Ranks(const Racers& racers) {
    std::vector<int> out;
    for (auto& r : racers) out.push_back(r.stats->rank);
    return out;
}

using V = std::vector<int>;

}  // namespace

TEST(RankManager, PositionsFollowCompletionFromTheFirstPassOnwards) {
    RaceFixture f(RaceType::Circuit);
    Racers racers = StillRacers(f, {10, 30, 20});
    EXPECT_EQ(f.ranks->racerRanks.size(), 3u) << "trimmed to one record per racer";
    f.Run(0.08f);  // the first pass comes 0.1 s after the ranking's first frame
    EXPECT_EQ(Ranks(racers), (V{0, 0, 0}));
    f.Run(0.04f);
    EXPECT_EQ(Ranks(racers), (V{3, 1, 2}));

    racers[0].tracker->raceCompletion = 40;
    // The clock reaches 0.52 s here, short of the pass at 0.6 s; the next 0.1 s takes it past
    // that.
    f.Run(0.4f);
    EXPECT_EQ(Ranks(racers), (V{3, 1, 2})) << "positions lag the sort until the next pass";
    f.Run(0.1f);
    EXPECT_EQ(Ranks(racers), (V{1, 2, 3}));
}

TEST(RankManager, APlayerFinishingTakesThePlaceHeldAtTheLineNotAtTheLastPass) {
    RaceFixture f(RaceType::Circuit, 1);
    Racers racers = StillRacers(f, {99.0f, 98.0f});
    auto& player = racers[1];
    player.object->SetTag("Player");
    f.Run(0.2f);  // a pass at 0.1 s; the next one is due at 0.6 s
    ASSERT_EQ(Ranks(racers), (V{1, 2}));
    player.tracker->raceCompletion = 99.5f;  // passed just before the line
    f.Run(0.02f);
    // At 0.22 s no second pass has run, so the stored place is still 2. Since 99.5 beats 99,
    // finishing itself has to work out the new place, for both racers.
    player.stats->FinishRace();
    EXPECT_EQ(Ranks(racers), (V{2, 1}));
    EXPECT_EQ(f.race->raceCompleted, true);
}

TEST(RankManager, EqualCompletionKeepsThePreviousOrder) {
    RaceFixture f(RaceType::Circuit);
    Racers racers = StillRacers(f, {5, 7, 6});
    f.Run(0.2f);
    ASSERT_EQ(Ranks(racers), (V{3, 1, 2}));
    // A full tie: the order R2, R3, R1 can now come only from the previous ranking. Several passes
    // are run because an unstable sort might shuffle ties only now and then.
    for (auto& r : racers) r.tracker->raceCompletion = 12.34f;
    for (int pass = 0; pass < 4; ++pass) {
        f.Run(0.5f);
        EXPECT_EQ(Ranks(racers), (V{3, 1, 2}));
    }
    // One rounding step is enough to pass.
    racers[0].tracker->raceCompletion = 12.35f;
    f.Run(0.5f);
    // R1 goes from last to first, and the other two each drop one place without changing their
    // order.
    EXPECT_EQ(Ranks(racers), (V{1, 2, 3}));
}

TEST(RankManager, SpeedTrapSumLeadsWhateverTheTrackPosition) {
    RaceFixture f(RaceType::SpeedTrap);
    Racers racers = StillRacers(f, {60, 5});
    // The sums are set against the completions: 240 beats 100 although that racer is at 5 and the
    // other at 60.
    racers[0].stats->speedRecord = 100;
    racers[1].stats->speedRecord = 240;
    f.Run(0.2f);
    EXPECT_EQ(Ranks(racers), (V{2, 1}));
}

TEST(RankManager, DriftMedalRanks) {
    RaceManager rm;
    struct Case {
        float points;
        // Each medal's lower bound is inclusive: 1000 gives 3, 5000 gives 2 and 10000 gives 1.
        // Anything below 1000 gives 4, which stands for no medal, and 4999.9 is not rounded up.
        int rank;
    } cases[] = {{999, 4}, {1000, 3}, {4999.9f, 3}, {5000, 2}, {7500, 2}, {9999, 2}, {10000, 1}, {25000, 1}, {0, 4}};
    for (const Case& k : cases) EXPECT_EQ(RankManager::DriftMedalRank(k.points, rm), k.rank) << k.points;
}

TEST(RankManager, DriftRaceRanksByMedalNotByPosition) {
    RaceFixture f(RaceType::Drift);
    // A lone racer would be first by position, so a 4 can only come from the medal rule.
    Racers racers = StillRacers(f, {0});
    f.Run(0.2f);
    EXPECT_EQ(Ranks(racers), (V{4})) << "no drift points scored";
}

TEST(RankManager, KnockOutLeavesTheActiveListButNotTheCount) {
    RaceFixture f(RaceType::Elimination);
    Racers racers = StillRacers(f, {40, 30, 20, 10});
    f.Run(0.2f);
    ASSERT_EQ(Ranks(racers), (V{1, 2, 3, 4}));
    EXPECT_EQ(f.ranks->currentRacers, 4);

    Statistics* last = f.race->GetLastPlace();
    ASSERT_EQ(last, racers[3].stats);
    // A knock-out lowers currentRacers, while totalRacers and the records keep counting the whole
    // field.
    f.race->KnockoutRacer(last);
    EXPECT_EQ(f.ranks->currentRacers, 3);
    EXPECT_EQ(f.ranks->totalRacers, 4);
    EXPECT_EQ(f.ranks->racerRanks.size(), 4u);

    // The others ride on; the knocked-out racer keeps its place and its frozen completion.
    for (int k = 0; k < 3; ++k) racers[size_t(k)].tracker->raceCompletion += 20;
    racers[3].tracker->raceCompletion = 99;  // no longer read
    f.Run(1);
    // The others are at 60, 50 and 40. Had the 99 been read, the knocked-out racer would lead.
    EXPECT_EQ(Ranks(racers), (V{1, 2, 3, 4}));
    EXPECT_EQ(f.race->GetLastPlace(), racers[2].stats);
    EXPECT_EQ(f.ranks->racerRanks[3].racer.Get(), racers[3].object);
}

// A racer knocked out just after the last two swapped (its rank from the previous pass is another's
// by now), or while not last (a time-out), is placed behind everyone still in: no place is shared.
TEST(RankManager, AKnockedOutRacerIsPlacedBehindEveryoneStillIn) {
    // In the first case the third racer drops from 20 to 5, behind the one at 10, and goes out as
    // last. In the second the runner-up goes out with its completion unchanged at 30, so the two
    // behind it each move up a place.
    struct Case {
        RaceType type;
        size_t out;
        float completionBefore;  // of the racer going out, just before
        V expected;
    } cases[] = {{RaceType::Elimination, 2, 5, V{1, 2, 4, 3}}, {RaceType::Checkpoints, 1, 30, V{1, 4, 2, 3}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(rl::EnumToString(c.type));
        RaceFixture f(c.type);
        Racers racers = StillRacers(f, {40, 30, 20, 10});
        f.Run(0.2f);
        ASSERT_EQ(Ranks(racers), (V{1, 2, 3, 4}));
        racers[c.out].tracker->raceCompletion = c.completionBefore;
        // Long enough for the sort to see the new completion but too short for a pass: at 0.24 s
        // the stored places are still 1 to 4, while GetLastPlace already follows the new order.
        f.Run(0.04f);
        Statistics* out = racers[c.out].stats;
        if (c.type == RaceType::Elimination) {
            ASSERT_EQ(f.race->GetLastPlace(), out);
        }
        f.race->KnockoutRacer(out);
        // In the Checkpoints case this lifts the last racer from 10 to 30, level with the one
        // knocked out at 30. The one still in must be placed ahead even on a tie.
        for (auto& r : racers)
            if (r.stats != out) r.tracker->raceCompletion += 20;
        f.Run(1);
        EXPECT_EQ(Ranks(racers), c.expected);
        EXPECT_EQ(f.ranks->racerRanks[3].racer.Get(), racers[c.out].object);
    }
}

TEST(RankManager, DestroyedRacerIsSkipped) {
    RaceFixture f(RaceType::Circuit);
    Racers racers = StillRacers(f, {3, 2, 1});
    f.Run(0.2f);
    f.world.Destroy(racers[1].object);
    f.Run(1);
    // Only the survivors are read, because the middle racer's stats went with its object. The last
    // check accepts 2 or 3, so it does not settle whether the gap closes.
    EXPECT_EQ(racers[0].stats->rank, 1);
    EXPECT_GE(racers[2].stats->rank, 2);
}

TEST(RankManager, MoreThanAHundredRacersAreReportedAndOnlyTheRecordsThereAreUsed) {
    // Declared before the fixture so that it also catches what is logged while the race is set up.
    rl::test::LogCapture log;
    RaceFixture f(RaceType::Circuit);
    Racers racers = StillRacers(f, std::vector<float>(101, 1.0f));
    EXPECT_EQ(f.ranks->currentRacers, 101);
    EXPECT_EQ(f.ranks->racerRanks.size(), 100u);
    EXPECT_TRUE(log.Contains("RankManager: 101 racers in the race, only 100 are ranked (at most 100)"));
    f.Run(0.2f);
    // Rank 0 is the value held before a first pass, so it shows that no pass ever wrote to this
    // racer.
    EXPECT_EQ(racers[100].stats->rank, 0) << "the racer without a record is never ranked";
}

// Every < or > against NaN is false, so a plain comparison would call NaN equal to all numbers and
// give the sort a contradictory order. Here NaN ranks below even -1e9 and equals only itself.
TEST(Ranker, CompareOrdersNotANumberBelowEverything) {
    const float nan = std::nanf("");
    struct Case {
        float x, y;
        int result;
    } cases[] = {{1, 2, -1}, {2, 1, 1}, {3, 3, 0}, {nan, -1e9f, -1}, {-1e9f, nan, 1}, {nan, nan, 0}};
    for (const Case& k : cases) {
        Ranker x, y;
        x.raceCompletion = k.x;
        y.raceCompletion = k.y;
        EXPECT_EQ(Ranker::Compare(x, y), k.result) << k.x << " vs " << k.y;
    }
}

TEST(RankManager, FinishersRankInFinishingOrderAheadOfEveryoneStillOut) {
    RaceFixture f(RaceType::Circuit, 1);
    // R1 shows more than a whole race without having finished (a runaway progress point).
    Racers racers = StillRacers(f, {120, 90, 80});
    f.Run(0.2f);
    ASSERT_EQ(Ranks(racers), (V{1, 2, 3}));
    // R3 finishes from last place with 80 on its tracker, and the completion then becomes 100,
    // still less than R1's 120. Only the finish can put it in front.
    racers[2].stats->FinishRace();
    racers[2].tracker->raceCompletion = 100;
    f.Run(0.5f);
    EXPECT_EQ(Ranks(racers), (V{2, 3, 1})) << "the finisher leads whatever the others' completion";
    // Both finishers now stand at 100, so completion cannot separate them; R3 stays ahead because
    // it finished first.
    racers[0].stats->FinishRace();
    racers[0].tracker->raceCompletion = 100;
    racers[1].tracker->raceCompletion = 99.99f;
    f.Run(0.5f);
    EXPECT_EQ(Ranks(racers), (V{2, 3, 1})) << "two finishers keep their finishing order";
    // Tagged only now, so that the last finish takes the player's path, which sets the place at
    // once. The rank is read with no Run in between.
    racers[1].object->SetTag("Player");
    racers[1].stats->FinishRace();
    EXPECT_EQ(racers[1].stats->rank, 3) << "a player finishing last is paid for third at once";
}
