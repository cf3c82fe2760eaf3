/*
 * Exercises the opponent driver from single calls up to whole races. Most tests build a lone racer
 * in an empty world, place a target, box or brake zone around it, and then either step frames or
 * call SetDifficulty, OnPhysicsStep, Sensors or FeedInput directly. The results are read from the
 * driver's own fields and from the gas, thang and Horizontal values it leaves on the controlHub.
 * Two tests use the fixture track instead, because they need spawned racers and a race controller.
 * Random values are checked against ranges or read back from the driver, not compared with fixed
 * draws.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/EngineComponents.h"
#include "engine/core/World.h"
#include "engine/math/Noise.h"
#include "engine/math/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/LayerNames.h"
#include "game/GameComponents.h"
#include "game/ai/Brakezone.h"
#include "game/ai/OpponentControl.h"
#include "game/race/RaceManager.h"
#include "game/race/Statistics.h"
#include "game/vehicle/Motorbike_Controller.h"
#include "game/vehicle/controlHub.h"
#include "tests/support/FixtureTrack.h"
#include "tests/support/PrefsSandbox.h"

using namespace Pelotan;
using rl::SceneObject;
using rl::Vector3;

namespace {

// Seconds per frame for the lone driver, so 50 frames are one second; the easing test also uses it
// as the time one FeedInput call covers.
constexpr float kFrame = 0.02f;

// One opponent on its own: hub, statistics and driver on a root, a route target to steer at, and the
// physics for rays and triggers. No race controller, so the statistics stay idle.
struct LoneDriver {
    rl::World world;
    SceneObject* racer = nullptr;
    SceneObject* target = nullptr;
    controlHub* hub = nullptr;
    OpponentControl* ai = nullptr;

    LoneDriver() {
        rl::RegisterEngineComponents();
        RegisterGameComponents();
        world.MakeCurrent();
        rl::PhysicsWorld::For(world);
        racer = world.CreateObject("Racer");
        hub = racer->AddComponent<controlHub>();
        hub->topSpeed = 200;
        // One new object becomes both the fixture's target and the statistics' route target, so a
        // test that turns or moves target changes what the driver steers by.
        racer->AddComponent<Statistics>()->target = target = world.CreateObject("RouteTarget");
        target->transform.SetPosition({0, 0, 30});
        ai = racer->AddComponent<OpponentControl>();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Frame(kFrame);
    }
    // A box standing at a bearing (degrees, positive to the right) and distance from the racer.
    SceneObject* Box(const std::string& name, float bearing, float distance, bool racerRoot) {
        SceneObject* o = world.CreateObject(name);
        // Turns the forward vector about the vertical, then scales it: bearing 30 at distance 5
        // lands at about x 2.5, z 4.33. This is a bearing from the racer only while the racer
        // stands unturned at the origin.
        o->transform.SetPosition(rl::Quaternion::AngleAxis(bearing, Vector3::Up()) * Vector3::Forward() * distance);
        o->AddComponent<rl::BoxCollider>()->size = {1, 1, 1};
        // Statistics on the root is what makes the box count as a racer; without it the same box
        // stands for a wall.
        if (racerRoot) o->AddComponent<Statistics>();
        return o;
    }
};

}  // namespace

// ---- difficulty ---------------------------------------------------------------------------------

TEST(OpponentDifficulty, EachLevelSetsItsTableWithFreshRandomValues) {
    rl::Random::Seed(5);
    const struct {
        AiDifficulty level;
        float accel, brake, wanderLo, wanderHi, nitroLo, nitroHi, pace;
    } table[] = {{AiDifficulty::Easy, 0.5f, 0.5f, 0.5f, 0.75f, 0, 0.25f, 0.94f},
                 {AiDifficulty::Meduim, 0.8f, 0.8f, 0.1f, 0.25f, 0.25f, 0.75f, 1},
                 {AiDifficulty::Hard, 1, 1, 0, 0, 0.5f, 1, 1}};
    for (auto& row : table) {
        LoneDriver d;
        // Both start outside the 0 to 1 range of the nitro values, so the first draw replaces them
        // both.
        float lowest = 2, highest = -1;
        for (int i = 0; i < 20; ++i) {
            d.ai->SetDifficulty(row.level);
            EXPECT_EQ(d.ai->difficulty, row.level);
            EXPECT_FLOAT_EQ(d.ai->accelerationSensitivity, row.accel);
            EXPECT_FLOAT_EQ(d.ai->brakeSensitivity, row.brake);
            EXPECT_GE(d.ai->accelerationWander, row.wanderLo);
            EXPECT_LE(d.ai->accelerationWander, row.wanderHi);
            EXPECT_GE(d.ai->nitroProbability, row.nitroLo);
            EXPECT_LE(d.ai->nitroProbability, row.nitroHi);
            EXPECT_FLOAT_EQ(d.ai->paceShare, row.pace);
            lowest = std::min(lowest, d.ai->nitroProbability);
            highest = std::max(highest, d.ai->nitroProbability);
        }
        // Even the narrowest nitro range, Easy's 0 to 0.25, is far wider than 0.01, so 20 draws
        // this close together would mean that the value is not being redrawn.
        EXPECT_GT(highest - lowest, 0.01f) << "drawn anew on every call";
    }
    LoneDriver d;
    // Written to the field without calling SetDifficulty, so Hard's table is not applied here and
    // the odd values 0.3 and 0.42 below can show whether Custom overwrites anything.
    d.ai->difficulty = AiDifficulty::Hard;
    d.ai->brakeSensitivity = 0.3f;
    d.ai->accelerationWander = 0.42f;
    d.ai->SetDifficulty(AiDifficulty::Custom);
    EXPECT_EQ(d.ai->difficulty, AiDifficulty::Hard) << "Custom changes nothing, not even the level";
    EXPECT_FLOAT_EQ(d.ai->brakeSensitivity, 0.3f);
    EXPECT_FLOAT_EQ(d.ai->accelerationWander, 0.42f);
}

TEST(OpponentDifficulty, CustomRaceWithDefaultTemplatesRidesMeduim) {
    rl::test::PrefsSandbox store;
    rl::Random::Seed(11);
    rl::test::FixtureTrack t;
    t.race->loadRacePreferences = false;
    t.race->aiDifficulty = AiDifficulty::Custom;
    t.race->totalRacers = 4;
    t.StartAndSpawn();
    t.Run(0.5);
    int opponents = 0;
    for (SceneObject* r : t.Racers()) {
        auto* ai = r->GetComponent<OpponentControl>();
        // The player's racer has no OpponentControl and is passed over, which is why four racers
        // give a count of three at the end.
        if (!ai) continue;
        ++opponents;
        EXPECT_EQ(ai->difficulty, AiDifficulty::Meduim);
        EXPECT_FLOAT_EQ(ai->accelerationSensitivity, 0.8f);
        EXPECT_FLOAT_EQ(ai->brakeSensitivity, 0.8f) << "the constructor's 1 is replaced by the Meduim value";
        EXPECT_GE(ai->accelerationWander, 0.1f);
        EXPECT_LE(ai->accelerationWander, 0.25f);
        EXPECT_GE(ai->nitroProbability, 0.25f);
        EXPECT_LE(ai->nitroProbability, 0.75f);
    }
    EXPECT_EQ(opponents, 3);
}

// ---- driving step ---------------------------------------------------------------------------------

TEST(OpponentDriving, RequiredSpeedDropsWithTheBendAhead) {
    // The fraction falls in a straight line from 1 at 0 degrees to 0.111 at 30 and stays there: 15
    // degrees is halfway, (1 + 0.111) / 2 = 0.5555, or 111.1 of the 200 top speed. The -30 row
    // shows that the side of the bend makes no difference.
    const struct {
        float bend;      // route target's heading relative to the racer, degrees
        float fraction;  // of the top speed
    } table[] = {{0, 1}, {15, 0.5555f}, {30, 0.111f}, {60, 0.111f}, {-30, 0.111f}};
    for (auto& row : table) {
        LoneDriver d;
        // Only the heading changes; the target stays 30 m straight ahead, so the result comes from
        // the angle of the route and not from where the target lies.
        d.target->transform.SetRotation(rl::Quaternion::AngleAxis(row.bend, Vector3::Up()));
        d.Frames(3);
        EXPECT_NEAR(d.ai->aproachingAngle, std::abs(row.bend), 1e-3f);
        EXPECT_NEAR(d.ai->requiredSpeed, 200 * row.fraction, 0.01f) << row.bend << " degrees";
    }
}

// A bike rolls into every bend: with spinYawOnly only the turn about the vertical counts as a spin.
TEST(OpponentDriving, SpinCautionCountsOnlyTheTurnAboutTheVerticalWhenAsked) {
    // Rows one and two give the same pure roll with the option off and on. The last row adds a
    // roll to a leftward yaw and must still read 20, the same as the yaw alone, so both the roll
    // and the sign of the turn drop out.
    const struct {
        bool yawOnly;
        Vector3 spin;  // rad/s
        float expected;
    } table[] = {{false, {0, 0, 0.5f}, 20}, {true, {0, 0, 0.5f}, 0}, {true, {0, 0.5f, 0}, 20}, {true, {0, -0.5f, 0.5f}, 20}};
    for (auto& row : table) {
        LoneDriver d;
        auto* body = d.racer->AddComponent<rl::Rigidbody>();
        body->useGravity = false;
        // With no drag and no gravity, the spin set below is not worn down or disturbed before it
        // is read.
        body->angularDrag = 0;
        d.racer->AddComponent<rl::BoxCollider>()->size = {0.5f, 0.5f, 1};
        d.ai->spinYawOnly = row.yawOnly;
        d.Frames(1);
        body->SetAngularVelocity(row.spin);
        // Called directly after setting the spin, so the driver reads exactly that velocity and no
        // simulation step comes between.
        d.ai->OnPhysicsStep();
        EXPECT_NEAR(d.ai->spinningAngle, row.expected, 0.5f) << row.yawOnly << " " << row.spin.y << " " << row.spin.z;
    }
}

TEST(OpponentDriving, BrakeZoneClampsTheDemandToFullBrakeTimesTheWanderFactor) {
    // Hard has no wander, so its factor is exactly 1 and the brake must reach the full 1.112;
    // Meduim checks the same formula with a real wander.
    for (AiDifficulty level : {AiDifficulty::Hard, AiDifficulty::Meduim}) {
        LoneDriver d;
        d.ai->difficulty = level;
        auto* body = d.racer->AddComponent<rl::Rigidbody>();
        // A kinematic body stays where the test puts it, so the racer remains inside the zone
        // until MovePosition takes it out.
        body->isKinematic = true;
        d.racer->AddComponent<rl::BoxCollider>()->size = {1, 1, 2};
        d.hub->currentSpeed = 100;
        SceneObject* zone = d.world.CreateObject("BrakeZone");
        auto* volume = zone->AddComponent<rl::BoxCollider>();
        volume->isTrigger = true;
        // Centred on the racer, the volume reaches 10 m each way, so the later move to z = 50
        // clears it completely.
        volume->size = {20, 10, 20};
        zone->AddComponent<Brakezone>()->targetSpeed = 60;
        d.Frames(5);
        // The rider's foot takes a moment: the brake is not full at once.
        EXPECT_LT(d.hub->thang, 0.9f);
        // Brings the total to 100 frames, or two seconds, enough for the eased brake to settle
        // within the 1e-4 tolerance used below.
        d.Frames(95);

        ASSERT_TRUE(d.ai->brakezone);
        EXPECT_FLOAT_EQ(d.ai->topSpeed, 60);
        EXPECT_FLOAT_EQ(d.ai->brakeSpeed, 60);
        EXPECT_EQ(d.hub->gas, 0);
        // Rebuilds the driver's own noise sample from its rate and randomValue. It has to be taken
        // before another frame runs, since fixedTime is part of the input.
        const float noise = rl::PerlinNoise(float(d.world.time.fixedTime * d.ai->accelerationFluctationRate), d.ai->randomValue);
        // The wander is the share of the demand left to the noise: with a wander of 0.2 and noise
        // of 0.5 the factor is 0.8 + 0.1 = 0.9, giving a brake of about 1.0.
        const float wander = (1 - d.ai->accelerationWander) + noise * d.ai->accelerationWander;
        EXPECT_NEAR(d.hub->thang, 1.112f * wander, 1e-4f);
        if (level == AiDifficulty::Hard) {
            EXPECT_NEAR(d.hub->thang, 1.112f, 1e-4f);
        }

        body->MovePosition({0, 0, 50});
        d.Frames(50);
        EXPECT_FALSE(d.ai->brakezone);
        EXPECT_FLOAT_EQ(d.ai->brakeSpeed, 60) << "keeps the last zone's value";
        EXPECT_FLOAT_EQ(d.ai->topSpeed, 200);
        EXPECT_GT(d.hub->gas, 0);
    }
}

TEST(OpponentDriving, FeedInputSplitsOneDemandAndReversingBrakesWithInvertedSteering) {
    LoneDriver d;
    // Both start true so that the first row proves FeedInput clears them; from the second row on
    // they are already false, and the checks show only that they stay so.
    d.hub->bocdau = d.hub->bocduoi = true;
    // A positive demand becomes gas divided by 1.112, so 1 gives about 0.899. A negative one
    // becomes brake times 1.112, and -2 gives no more than -1 does. In reverse the demand of 0.7
    // is replaced by full brake with no gas, and steering of 0.4 comes out as -0.4.
    const struct {
        float demand, steer;
        bool reverse;
        float gas, brake, horizontal;
    } table[] = {{1, 0.5f, false, 1 / 1.112f, 0, 0.5f},   {0.5f, 0, false, 0.5f / 1.112f, 0, 0},
                 {-1, -0.3f, false, 0, 1.112f, -0.3f},     {-2, 0, false, 0, 1.112f, 0},
                 {0.7f, 0.4f, true, 0, 1.112f, -0.4f}};
    for (auto& row : table) {
        d.ai->reverse = row.reverse;
        d.ai->FeedInput(row.demand, row.demand, row.steer);
        EXPECT_FLOAT_EQ(d.hub->gas, row.gas) << row.demand;
        EXPECT_FLOAT_EQ(d.hub->thang, row.brake) << row.demand;
        EXPECT_FLOAT_EQ(d.hub->Horizontal, row.horizontal) << row.demand;
        EXPECT_FALSE(d.hub->bocdau);
        EXPECT_FALSE(d.hub->bocduoi);
    }
}

// ---- sensors ------------------------------------------------------------------------------------------

TEST(OpponentSensors, SideRaysSwerveFromRacersOnlyAndTheSwerveCountsTwice) {
    const int ignored = rl::LayerNames::Instance().NameToLayer("IgnoreCollision");
    // The flags and the swerve are separate results: a wall or a racer on the ignored layer still
    // sets the side flag but adds no steering, and a racer dead ahead sets only the front flag.
    const struct {
        const char* what;
        float bearing, distance;
        bool racer, ignoredLayer;
        float avoidance;
        bool front, right, left;
    } table[] = {
        {"racer on the 30 degree right ray", 30, 5, true, false, -0.091f, false, true, false},
        {"racer on the 30 degree left ray", -30, 5, true, false, 0.091f, false, false, true},
        {"wall on the 30 degree right ray", 30, 5, false, false, 0, false, true, false},
        {"knocked-out racer on the right ray", 30, 5, true, true, 0, false, true, false},
        {"racer beyond the 30 degree ray", 30, 12, true, false, 0, false, false, false},
        {"racer dead ahead", 0, 10, true, false, 0, true, false, false},
    };
    for (auto& row : table) {
        LoneDriver d;
        SceneObject* box = d.Box("Other", row.bearing, row.distance, row.racer);
        if (row.ignoredLayer) box->SetLayer(ignored);
        d.Frames(1);
        d.ai->Sensors();
        EXPECT_NEAR(d.ai->avoidanceSteer, row.avoidance, 1e-6f) << row.what;
        EXPECT_EQ(d.ai->somethingFront, row.front) << row.what;
        EXPECT_EQ(d.ai->somethingRight, row.right) << row.what;
        EXPECT_EQ(d.ai->somethingLeft, row.left) << row.what;
        d.ai->reverse = false;
        d.ai->FeedInput(0, 0, 0.25f);
        // For the racer on the right, 0.25 - 2 * 0.091 = 0.068; for the one on the left, 0.25 +
        // 0.182 = 0.432.
        EXPECT_NEAR(d.hub->Horizontal, 0.25f + 2 * row.avoidance, 1e-6f) << row.what;
    }
}

// The arcade bike turns as far as its bars point at once, so its swerve from a racer alongside eases
// in and out over a few tenths of a second instead of coming and going with each sensor sweep.
TEST(OpponentSensors, TheArcadeBikesSwerveEasesInAndOut) {
    LoneDriver d;
    d.racer->AddComponent<Motorbike_Controller>();
    d.Box("Other", 30, 5, true);
    d.Frames(1);
    d.ai->Sensors();
    // The value to settle at, doubled as FeedInput doubles it: about -0.182. The assertion after
    // it makes sure there is a real swerve, as the checks below would pass trivially at zero.
    const float swerve = 2 * d.ai->avoidanceSteer;
    ASSERT_LT(swerve, -0.1f);
    d.ai->reverse = false;
    // Steering input is 0, so Horizontal holds the eased swerve alone. The state carries over
    // between calls: the 1, 14 and 85 steps below add up to 100.
    auto feed = [&](int steps) {
        for (int i = 0; i < steps; ++i) d.ai->FeedInput(0, 0, 0);
        return d.hub->Horizontal;
    };
    // The easing is exponential with a time constant of 0.3 s: one 0.02 s step covers about 6.4%,
    // 15 steps cover 63%, and after 100 steps only about 0.1% is left to go.
    EXPECT_NEAR(feed(1), swerve * (1 - std::exp(-kFrame / 0.3f)), 1e-4f) << "a small part at first";
    EXPECT_NEAR(feed(14), swerve * (1 - std::exp(-15 * kFrame / 0.3f)), 1e-3f) << "most of it after 0.3 s";
    EXPECT_NEAR(feed(85), swerve, 1e-3f) << "all of it after two seconds";
    // Set by hand with no new sensor sweep, so the target drops to zero at once while the output
    // decays: 15 steps leave about 37% of the swerve, near -0.067.
    d.ai->avoidanceSteer = 0;
    EXPECT_NEAR(feed(15), swerve * std::exp(-15 * kFrame / 0.3f), 1e-3f) << "and away again as gently";
}

TEST(OpponentSensors, ARacerAheadStartsAnOvertakeThatEndsWhenItIsFarAway) {
    LoneDriver d;
    SceneObject* other = d.Box("Other", 1, 10, true);  // slightly right of dead ahead
    d.Frames(1);
    d.ai->Sensors();
    EXPECT_EQ(d.ai->aiState, AiState::Overtaking);
    EXPECT_TRUE(d.ai->overtakeNow);
    EXPECT_EQ(d.ai->overtakeTarget.Get(), other);
    EXPECT_FLOAT_EQ(d.ai->avoidOffset, -1.5f) << "passes on the left";

    other->transform.SetPosition(rl::Quaternion::AngleAxis(-10, Vector3::Up()) * Vector3::Forward() * 10);
    d.Frames(2);  // the routine moves the offset after the frame's driving step
    EXPECT_FLOAT_EQ(d.ai->avoidOffset, 1.5f) << "a racer ahead-left is passed on the right";
    // The steering point moves sideways by the overtake offset instead of the wander.
    EXPECT_NEAR(d.ai->offsetTargetPos.x, 1.5f, 1e-4f);

    // From 10 m to 25 m straight ahead, which is far enough for the overtake to be given up and
    // its counter cleared.
    other->transform.SetPosition({0, 0, 25});
    d.Frames(2);
    EXPECT_EQ(d.ai->aiState, AiState::FollowingPath);
    EXPECT_FALSE(d.ai->overtakeNow);
    EXPECT_EQ(d.ai->overtakeCounter, 0);
}

// ---- stuck and respawn ----------------------------------------------------------------------------------

TEST(OpponentStuck, BacksOffAfterThreeSecondsOnlyWithSomethingAheadAndRespawnsAtFive) {
    rl::test::PrefsSandbox store;
    for (bool wall : {true, false}) {
        rl::test::FixtureTrack t;
        t.race->loadRacePreferences = false;
        t.race->totalRacers = 2;
        // With no countdown the race starts almost at once; the check further down allows five
        // seconds for it.
        t.race->countdownDelay = 0;
        t.race->countdownFrom = 0;
        t.StartAndSpawn();
        SceneObject* racer = nullptr;
        for (SceneObject* r : t.Racers())
            if (r->GetComponent<OpponentControl>()) racer = r;
        ASSERT_NE(racer, nullptr);
        // The scripted rider is removed so that the OpponentControl is the only driver left on
        // this racer.
        t.world.DestroyImmediate(racer->GetComponent<rl::test::ScriptedRider>());
        // Well away from the track, facing +X, creeping at 2 km/h.
        racer->transform.SetPositionAndRotation({300, 0, 300}, rl::Quaternion::LookRotation(Vector3::Right()));
        if (wall) {
            SceneObject* w = t.world.CreateObject("Wall");
            // The racer faces +X from x = 300, so the wall's near face is 5.5 m ahead of it, at x
            // = 305.5.
            w->transform.SetPosition({306, 0, 300});
            w->AddComponent<rl::BoxCollider>()->size = {1, 4, 10};
        }
        auto* ai = racer->GetComponent<OpponentControl>();
        auto* hub = racer->GetComponent<controlHub>();
        auto* stats = racer->GetComponent<Statistics>();
        // The respawn is recognised by this first child moving to the IgnoreCollision layer.
        SceneObject* body = &racer->transform.Child(0)->Object();
        const int ignoring = rl::LayerNames::Instance().NameToLayer("IgnoreCollision");

        ASSERT_TRUE(t.RunUntil([&] { return t.race->raceStarted; }, 5));
        // The clock starts only once the race has begun, so the times below are measured from
        // there.
        const double start = t.world.time.gameTime;
        // -1 means "not seen yet"; each time is stored once, on the first frame that shows the
        // event.
        double reversedAt = -1, reverseEndedAt = -1, respawnedAt = -1;
        bool hubReversed = false;
        Vector3 respawnSpot, nodeSpot;
        // Runs past the six seconds at which backing off ends, and leaves 1.5 s after the respawn
        // for checking the stuck clock.
        while (t.world.time.gameTime - start < 6.5) {
            // Written again before each frame so that the racer keeps looking almost stationary,
            // whatever the hub worked out in the frame before.
            hub->currentSpeed = 2;
            t.world.Frame(1.0 / 60.0);
            const double now = t.world.time.gameTime - start;
            if (ai->reverse && reversedAt < 0) reversedAt = now;
            if (!ai->reverse && reversedAt >= 0 && reverseEndedAt < 0) reverseEndedAt = now;
            hubReversed = hubReversed || hub->reverse;
            if (body->Layer() == ignoring && respawnedAt < 0) {
                respawnedAt = now;
                // Both positions are taken on the very frame the respawn shows, before the racer
                // can drive away or pass another node.
                respawnSpot = racer->transform.Position();
                nodeSpot = stats->lastPassedNode ? stats->lastPassedNode->transform.Position() : Vector3{};
            }
        }
        // An event is noticed only at the end of a frame, so it can read up to 1/60 s late; the
        // extra 1e-6 absorbs rounding.
        const double frame = 1.0 / 60.0 + 1e-6;
        if (wall) {
            EXPECT_NEAR(reversedAt, 3.0, frame);
            // Starts at 3 s and lasts 3 s, each end with its own frame of error, hence the double
            // tolerance. The respawn at 5 s falls inside this span and does not cut it short.
            EXPECT_NEAR(reverseEndedAt, 6.0, 2 * frame) << "backs off for 3 s";
            EXPECT_TRUE(hubReversed);
        } else {
            EXPECT_LT(reversedAt, 0) << "nothing ahead: no backing off";
            EXPECT_FALSE(hubReversed);
        }
        EXPECT_NEAR(respawnedAt, 5.0, frame);
        // The racer is put back 0.1 m above its node, so that height is added before comparing.
        EXPECT_LT(Vector3::Distance(respawnSpot, nodeSpot + Vector3{0, 0.1f, 0}), 1e-3f) << "back at its respawn node";
        // Restarted at 5 s, the clock can hold about 1.5 s when the loop ends at 6.5 s; had it
        // kept running it would hold far more.
        EXPECT_LT(ai->stuckTimer, 1.6f) << "the stuck clock restarts after the respawn";
    }
}
