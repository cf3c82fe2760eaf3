/*
 * Checks how drift points are gathered, banked and lost. While the bike slides, points and drift
 * time grow and the time raises a multiplier; after three seconds without a slide the points times
 * the multiplier go into the total, and a hard impact discards them instead. Most tests call the
 * scoring step directly with a fixed time step, so game time matters only for the impacts, where
 * the test sets the clock itself.
 */
#include <gtest/gtest.h>

#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Text.h"
#include "game/drift/DriftPointController.h"
#include "game/hud/RaceUI.h"
#include "tests/game/race/RaceFixture.h"

using namespace Pelotan;
using Pelotan::test::RaceFixture;

namespace {

// The player of a Drift race on the fixture track with a drift scorer, a body whose speed the test
// sets, and a HUD with the drift message line; the scoring step is driven directly.
struct DriftRig {
    RaceFixture f{RaceType::Drift, 1};
    RaceFixture::Racer racer{};
    DriftPointController* drift = nullptr;
    rl::Rigidbody* body = nullptr;
    rl::Text* status = nullptr;

    DriftRig() {
        rl::SceneObject* hud = f.world.CreateObject("HUD");
        auto* ui = hud->AddComponent<RaceUI>();
        status = f.world.CreateObject("DriftStatus", &hud->transform)->AddComponent<rl::Text>();
        ui->driftUI.driftStatus = status;
        racer = f.AddRacer("Player", RaceFixture::kGrid, true);
        racer.rider->SetEnabled(false);
        body = racer.object->AddComponent<rl::Rigidbody>();
        // Without gravity and with the rider disabled, the body keeps the speed that Ride gives
        // it.
        body->useGravity = false;
        drift = racer.object->AddComponent<DriftPointController>();
        f.Ready();
        // A frame of zero length lets the components do their first-frame work before any scoring,
        // without time passing.
        f.world.Frame(0);
    }
    // Seconds of the scoring step at a frame time, sliding or not, at a speed in mph.
    void Ride(float seconds, bool drifting, float mph = 40, float dt = 0.02f) {
        body->SetVelocity({0, 0, mph / DriftPointController::kMphPerMetrePerSecond});
        // The small margin absorbs rounding in the summed float time. Without it, four seconds of
        // 0.02 could run 201 steps instead of 200 and score an extra step.
        for (float t = 0; t < seconds - 1e-4f; t += dt) {
            drift->drifting = drifting;
            drift->Score(dt);
        }
    }
};

}  // namespace

// A slide earns 500 points a second, and the multiplier applies to the whole drift, not just to
// the part after a step: 12 s give 6000 x 3 = 18000. The 30 frames a second row shows that the
// result does not depend on the step length.
TEST(DriftPoints, ScriptedDriftsBankByTheirLengthAndMultiplier) {
    struct Case {
        const char* what;
        float driftSeconds;
        float mph;
        float dt;
        float total;       // after the drift and 3.1 s of straight riding
        int multiplier;    // while the drift was running
        const char* shown;
    } cases[] = {
        {"4 s at speed", 4, 40, 0.02f, 2000, 1, "+ 2,000"},
        {"4 s at 30 frames a second", 4, 40, 1 / 30.0f, 2000, 1, "+ 2,000"},
        {"12 s: steps at 5 and 10 s", 12, 40, 0.02f, 18000, 3, "+ 18,000"},
        {"too slow to count", 4, 9.5f, 0.02f, 0, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DriftRig rig;
        rig.Ride(c.driftSeconds, true, c.mph, c.dt);
        EXPECT_EQ(rig.drift->driftMultiplier, c.multiplier);
        EXPECT_EQ(rig.drift->totalDriftPoints, 0) << "nothing is banked while the drift runs";
        rig.Ride(2.9f, false, c.mph, c.dt);
        EXPECT_EQ(rig.drift->totalDriftPoints, 0) << "banked only after the success time";
        // 2.9 + 0.2 = 3.1 s crosses the three-second success time, so the banking is pinned to
        // this short ride.
        rig.Ride(0.2f, false, c.mph, c.dt);
        // The tolerance grows with the multiplier because an error of one point before the
        // multiplication becomes three at x3.
        EXPECT_NEAR(rig.drift->totalDriftPoints, c.total, c.multiplier * 1.0f);
        EXPECT_EQ(rig.status->text, c.shown);
        EXPECT_EQ(rig.drift->driftMultiplier, 1);
        EXPECT_EQ(rig.drift->currentDriftPoints, 0);
        if (c.total > 0) {
            EXPECT_NEAR(rig.drift->longestDrift, c.driftSeconds, 0.05f);
            EXPECT_NEAR(rig.drift->bestDrift, c.total, c.multiplier * 1.0f);
        }
    }
}

TEST(DriftPoints, ASlideResumedWithinTheSuccessTimeIsOneDrift) {
    DriftRig rig;
    rig.Ride(3, true);
    // Two seconds are too short to bank, so points and drift time carry over. The gap adds
    // neither: the points are those of 3 + 3 = 6 s, which is 3000, and 6 s is past the 5 s step,
    // so the multiplier is 2.
    rig.Ride(2, false);
    rig.Ride(3, true);
    EXPECT_EQ(rig.drift->driftMultiplier, 2) << "6 s of drifting in one drift";
    rig.Ride(3.1f, false);
    EXPECT_NEAR(rig.drift->totalDriftPoints, 3000 * 2, 2);
}

TEST(DriftPoints, FractionalPointsShowRoundedButBankTruncated) {
    DriftRig rig;
    // 1000.7 x 3 = 3002.1 is shown as 3,002, but the total drops the fraction before multiplying:
    // 1000 x 3 = 3000.
    rig.drift->currentDriftPoints = 1000.7f;
    rig.drift->currentDriftTime = 1;
    rig.drift->driftMultiplier = 3;
    rig.drift->SuccessfulDrift();
    EXPECT_EQ(rig.status->text, "+ 3,002");
    EXPECT_EQ(rig.drift->totalDriftPoints, 3000);
}

TEST(DriftPoints, AHardImpactThrowsTheDriftAwayAndTheNextSecondIsIgnored) {
    DriftRig rig;
    rig.Ride(2, true);
    rl::Collision soft;
    soft.relativeVelocity = {0, 0, 4.9f};
    // With the last impact at 0 and the clock at 10, the first collision is well outside the
    // one-second window and is judged by its speed alone.
    rig.drift->lastcrash = 0;
    rig.f.world.time.gameTime = 10;
    rig.drift->OnCollisionEnter(soft);
    EXPECT_GT(rig.drift->currentDriftPoints, 0) << "a brush below 5 m/s keeps the drift";

    rl::Collision hard;
    hard.relativeVelocity = {6, 0, 0};
    // The soft brush at 10 has restarted the window even though it kept the drift, so the hard hit
    // half a second later is ignored.
    rig.f.world.time.gameTime = 10.5;
    rig.drift->OnCollisionEnter(hard);
    EXPECT_GT(rig.drift->currentDriftPoints, 0) << "within a second of the last impact";
    // 1.2 s after the brush the hit counts. It is only 0.7 s after the ignored one, so an ignored
    // impact does not restart the window.
    rig.f.world.time.gameTime = 11.2;
    rig.drift->OnCollisionEnter(hard);
    EXPECT_EQ(rig.drift->currentDriftPoints, 0);
    EXPECT_EQ(rig.status->text, "Drift Failed!");
    rig.Ride(3.1f, false);
    EXPECT_EQ(rig.drift->totalDriftPoints, 0) << "a failed drift banks nothing";
}

TEST(DriftPoints, WrongWayScoresNothingAndLetsThePauseRun) {
    DriftRig rig;
    rig.Ride(1, true);
    // 160 steps of 0.02 s exceed the three-second success time. Although the slide flag is set,
    // riding the wrong way counts as a pause, so the 500 points of the first second are banked and
    // nothing is added.
    for (int k = 0; k < 160; ++k) {  // 3.2 s sliding the wrong way
        rig.racer.stats->goingWrongway = true;
        rig.drift->drifting = true;
        rig.drift->Score(0.02f);
    }
    EXPECT_NEAR(rig.drift->totalDriftPoints, 500, 1) << "the second before was banked by the pause";
}

TEST(DriftPoints, TheDriftRunningAtTheFinishIsBankedOnce) {
    DriftRig rig;
    rig.Ride(2, true);
    rig.racer.stats->finishedRace = true;
    // This single step still scores, 1000 + 10 = 1010, and banks at once without waiting for the
    // three seconds.
    rig.Ride(0.02f, true);
    const float banked = rig.drift->totalDriftPoints;
    EXPECT_NEAR(banked, 1010, 1);
    rig.Ride(2, true);
    rig.Ride(3.1f, false);
    EXPECT_NEAR(rig.drift->totalDriftPoints, banked + 1000, 1) << "later drifts bank as usual, the final one only once";
}

TEST(DriftPoints, TheTotalGivesTheMedalRank) {
    DriftRig rig;
    // With one racer in the race a rank by finishing order would be 1, so a rank of 2 has to come
    // from the points.
    rig.drift->totalDriftPoints = 7500;
    rig.f.ranks->SetCarRank();
    EXPECT_EQ(rig.racer.stats->rank, 2);
}
