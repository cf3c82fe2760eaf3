/*
 * Checks how ProgressTracker turns a racer's position into a running route distance, a completion
 * percentage and a target ahead on the route. The scripted rider's own distance serves as the
 * reference, or ParkBeside fixes the racer at a spot off the road. progressDistance keeps counting
 * over laps and can be negative; raceCompletion is worked out from it and the race's total length.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/game/race/RaceFixture.h"
#include "tests/support/LogCapture.h"

using namespace Pelotan;
using Pelotan::test::RaceFixture;

TEST(ProgressTracker, MakesItsRouteTargetAndHandsItToTheStatistics) {
    RaceFixture f(RaceType::Circuit);
    auto r = f.AddRacer("Rossa", 0);
    // No frame has run yet, so the target must already exist once the component is added; its name
    // is checked only after some frames.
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
    // A spot 40 units before the first node must not be taken for one at about 271, near the end
    // of a lap, which would credit the racer with most of a lap.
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
    // 4 s at 30 units/s is about 120 units: the target lies 20 + 3 further on, and completion is
    // about 120 / 621.17, or 19.32 percent.
    f.Run(4);
    EXPECT_NEAR(r.tracker->progressDistance, r.rider->distance, 3.0f);
    EXPECT_NEAR(r.tracker->speed, 30, 1.0f);
    // Target sampled 20 + 0.1 * speed ahead of the progress point.
    rl::Vector3 expected = f.circuit->GetRoutePosition(r.tracker->progressDistance + 20 + 0.1f * r.tracker->speed);
    EXPECT_LT(rl::Vector3::Distance(r.tracker->target->transform.Position(), expected), 2.0f);
    // Completion in percent of both laps, rounded to two decimals.
    const float c = r.tracker->raceCompletion;
    EXPECT_NEAR(c, r.tracker->progressDistance / (f.circuit->Length * 2) * 100, 0.01f);
    // With two decimals, a hundred times the value is a whole number.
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
    // About 120 units are ridden by now, against 60 when the completion was frozen.
    EXPECT_GT(r.tracker->progressDistance, 80) << "progress itself still follows";
    EXPECT_EQ(r.tracker->raceCompletion, frozen);
}

TEST(ProgressTracker, NoRaceWithoutLengthIsReportedOnce) {
    rl::test::LogCapture log;
    // Zero laps make the total length 0. Completion must then stay at 0 instead of coming from a
    // division by zero, and the message must not repeat every frame.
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
    // The racer stands 60 units along the first leg, so a running tracker would show some
    // progress; 0 proves it did nothing.
    racer->transform.SetPosition({60, 0, 0});
    auto* stats = racer->AddComponent<Statistics>();
    auto* tracker = racer->AddComponent<ProgressTracker>();
    w.RunFor(1, 0.02);
    EXPECT_FALSE(stats->Enabled()) << "the statistics switch themselves off";
    EXPECT_EQ(tracker->progressDistance, 0);
    EXPECT_EQ(tracker->target->transform.Position(), rl::Vector3{});
}

namespace {

// Parks the racer beside the route at a route distance, `offset` units out from the round fixture
// track's centre (negative: towards the infield); returns the route distance level with the racer.
float ParkBeside(RaceFixture& f, RaceFixture::Racer& r, float at, float offset) {
    // An enabled rider would put the racer back on the route at its next update.
    r.rider->SetEnabled(false);
    const rl::Vector3 centre{0, 0, -50};
    const rl::Vector3 on = f.circuit->GetRoutePosition(at);
    const rl::Vector3 out = (on - centre).Normalized();
    const rl::Vector3 parked = on + out * offset;
    r.object->transform.SetPosition(parked);
    // Level with the racer: the nearest route point, by fine sampling around `at`.
    float best = at, bestGap = 1e9f;
    // The nearest route point need not be `at` itself, as the route through the nodes is not an
    // exact circle. The search covers 20 units either way in steps of 0.01, finer than the 0.05
    // the caller allows.
    for (float d = at - 20; d < at + 20; d += 0.01f) {
        const float gap = rl::Vector3::Distance(f.circuit->GetRoutePosition(d), parked);
        if (gap < bestGap) bestGap = gap, best = d;
    }
    return best;
}

}  // namespace

TEST(ProgressTracker, ARacerParkedBesideTheRouteIsNeverPassed) {
    // Past node 3 (every 25.9 units), inside and outside the bend, a few units and well off the road.
    for (float offset : {-8.0f, -3.0f, 4.0f, 8.0f, 16.0f}) {
        SCOPED_TRACE(offset);
        RaceFixture f(RaceType::Circuit, 3);
        auto r = f.AddRacer("Parked", 0);
        const float level = ParkBeside(f, r, 80, offset);
        f.Run(0.5f);
        double most = -1e9;
        for (int k = 0; k < 200; ++k) {
            f.Run(0.02f);
            // The peak is kept, because a progress point that overshot and then fell back would
            // look right at the end.
            most = std::max(most, r.tracker->progressDistance);
        }
        EXPECT_LE(most, level + 0.05f) << "the progress point ran past the racer";
        EXPECT_GT(r.tracker->progressDistance, level - 1.0f) << "and still comes up to it";
    }
}

TEST(ProgressTracker, ARacerParkedBesideTheRouteJustShortOfTheLineStaysBelowAFinish) {
    RaceFixture f(RaceType::Circuit, 1);
    auto r = f.AddRacer("Parked", 0);
    const float lap = f.circuit->Length;
    ParkBeside(f, r, lap - 1.0f, 10.0f);
    // The racer has ridden nothing, so the lap so far is set by hand, leaving about 29 units to
    // come up. At 1 unit short of the line, completion is about 99.7 percent.
    r.tracker->progressDistance = lap - 30;  // the lap ridden up to here
    f.Run(3);
    EXPECT_FALSE(r.stats->finishedRace);
    EXPECT_LT(r.tracker->raceCompletion, 100.0f);
    EXPECT_GT(r.tracker->raceCompletion, 99.0f);
}

TEST(ProgressTracker, FollowsASlowRacerAsClosely5000KmIntoARaceAsOnTheFirstLap) {
    // 1000 laps of a real track are some 3000 km: past 2^21 m a float running distance no longer
    // takes a slow racer's few centimetres a frame.
    for (double ridden : {0.0, 5.0e6}) {
        RaceFixture f(RaceType::Circuit, 100000);
        auto r = f.AddRacer("Slow", 100, true);
        r.rider->speed = 2;
        // Whole laps plus 100 keep the start at the rider's place on the circuit: 5,000,000
        // becomes 16098 laps and 100 units.
        const double start = std::floor(ridden / f.circuit->Length) * f.circuit->Length + 100;
        r.tracker->progressDistance = start;
        f.Run(2);
        // The rider moves 0.04 units a frame. Near 5,000,000 neighbouring floats are 0.5 apart, so
        // adding such a step to a float would change nothing.
        EXPECT_NEAR(r.tracker->progressDistance - start, r.rider->distance - 100, 1.0) << ridden << " m ridden";
        // Keeps the check above from passing when neither the rider nor the tracker has moved.
        EXPECT_GT(r.tracker->progressDistance - start, 2.0) << ridden << " m ridden";
    }
}
