#include <gtest/gtest.h>

#include <cmath>

#include "tests/game/race/RaceFixture.h"
#include "tests/support/LogCapture.h"

using namespace Pelotan;
using Pelotan::test::RaceFixture;

TEST(ProgressTracker, MakesItsRouteTargetAndHandsItToTheStatistics) {
    RaceFixture f(RaceType::Circuit);
    auto r = f.AddRacer("Rossa", 0);
    ASSERT_TRUE(r.tracker->target);
    EXPECT_EQ(r.stats->target, r.tracker->target);
    EXPECT_EQ(r.tracker->circuit.Get(), f.circuit);
    f.Run(0.1);
    EXPECT_EQ(r.tracker->target->Name(), "Rossa Progress Tracker");

    rl::Ref<rl::SceneObject> target = r.tracker->target;
    f.world.Destroy(r.object);
    f.Run(0.1);
    EXPECT_FALSE(target) << "the route target goes with its tracker";
}

TEST(ProgressTracker, StandingBehindTheFirstNodeGivesNegativeProgress) {
    RaceFixture f(RaceType::Circuit);
    auto r = f.AddRacer("You", -40, true);
    f.Run(2);
    const float settled = r.tracker->progressDistance;
    EXPECT_LT(settled, -30);
    EXPECT_LT(r.tracker->raceCompletion, 0);
    f.Run(2);
    EXPECT_NEAR(r.tracker->progressDistance, settled, 0.5f) << "stays behind while the racer stands";
    EXPECT_LT(r.tracker->raceCompletion, 0);
}

TEST(ProgressTracker, ProgressFollowsTheRacerAndTheTargetRunsAhead) {
    RaceFixture f(RaceType::Circuit, 2);
    auto r = f.AddRacer("You", 0, true);
    r.rider->speed = 30;
    f.Run(4);
    EXPECT_NEAR(r.tracker->progressDistance, r.rider->distance, 3.0f);
    EXPECT_NEAR(r.tracker->speed, 30, 1.0f);
    // Target sampled 20 + 0.1 * speed ahead of the progress point.
    rl::Vector3 expected = f.circuit->GetRoutePosition(r.tracker->progressDistance + 20 + 0.1f * r.tracker->speed);
    EXPECT_LT(rl::Vector3::Distance(r.tracker->target->transform.Position(), expected), 2.0f);
    // Completion in percent of both laps, rounded to two decimals.
    const float c = r.tracker->raceCompletion;
    EXPECT_NEAR(c, r.tracker->progressDistance / (f.circuit->Length * 2) * 100, 0.01f);
    EXPECT_FLOAT_EQ(c * 100, std::nearbyint(c * 100));
}

TEST(ProgressTracker, KnockedOutCompletionStaysFrozen) {
    RaceFixture f(RaceType::Circuit);
    auto r = f.AddRacer("You", 0, true);
    r.rider->speed = 30;
    f.Run(2);
    r.stats->knockedOut = true;
    const float frozen = r.tracker->raceCompletion;
    f.Run(2);
    EXPECT_GT(r.tracker->progressDistance, 80) << "progress itself still follows";
    EXPECT_EQ(r.tracker->raceCompletion, frozen);
}

TEST(ProgressTracker, NoRaceWithoutLengthIsReportedOnce) {
    rl::test::LogCapture log;
    RaceFixture f(RaceType::Circuit, 0);
    auto r = f.AddRacer("You", 0, true);
    f.Run(0.5);
    EXPECT_EQ(r.tracker->raceCompletion, 0);
    EXPECT_EQ(log.Count("ProgressTracker on 'You': the race has no length (0 laps of 310.583)"), 1u);
}

TEST(ProgressTracker, WithoutARaceControllerNothingRuns) {
    rl::World w;
    test::MakeCircuit(w, {{0, 0, 0}, {100, 0, 0}, {100, 0, 100}});
    rl::SceneObject* racer = w.CreateObject("Racer");
    racer->transform.SetPosition({60, 0, 0});
    auto* stats = racer->AddComponent<Statistics>();
    auto* tracker = racer->AddComponent<ProgressTracker>();
    w.RunFor(1, 0.02);
    EXPECT_FALSE(stats->Enabled()) << "the statistics switch themselves off";
    EXPECT_EQ(tracker->progressDistance, 0);
    EXPECT_EQ(tracker->target->transform.Position(), rl::Vector3{});
}
