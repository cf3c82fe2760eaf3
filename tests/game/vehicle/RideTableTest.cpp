/*
 * Puts real bikes through a table of rides and checks, for each, whether the rider is thrown and,
 * if so, that he sits on the bike again about two seconds later. A row's function builds its own
 * world, drives it frame by frame and shows the rider to a watcher after the frames. The watcher
 * turns the rider's launched flag and crash counter into a result, which the test compares with
 * the row. Component registration comes before the first ride.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "engine/EngineComponents.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/LayerNames.h"
#include "game/GameComponents.h"
#include "game/ai/OpponentControl.h"
#include "game/race/RaceManager.h"
#include "game/race/Statistics.h"
#include "game/vehicle/BikerAnim.h"
#include "tests/game/vehicle/BikeRig.h"
#include "tests/support/FixtureTrack.h"
#include "tests/support/PrefsSandbox.h"
#include "tests/support/StadiumRace.h"

using namespace Pelotan;
using Pelotan::test::BikeRig;

namespace {

// Both times count from the start of the watched ride and stay at -1 when the event never came.
struct RideResult {
    int crashes = 0;          // times the rider was thrown
    float firstCrash = -1;    // game time of the first throw
    float firstRestart = -1;  // game time the rider sat on the bike again
};

// Watches one rider every frame of a ride.
struct RiderWatch {
    BikerAnim* rider = nullptr;
    bool wasOut = false;
    RideResult result;
    void Frame(double now) {
        bool out = rider->ragdollLaunched;
        // Only the change from seated to thrown counts, and the test for a negative time keeps the
        // first one. The time is that of the frame's end, so it can lag the event by up to a
        // frame.
        if (out && !wasOut && result.firstCrash < 0) result.firstCrash = float(now);
        if (!out && wasOut && result.firstRestart < 0) result.firstRestart = float(now);
        wasOut = out;
        result.crashes = rider->CrashCount();
    }
};

// Scripted rides on the flat: each frame the script writes the hub; 8 s at 60 frames a second.
RideResult FlatRide(const std::function<void(BikeRig&)>& setup, const std::function<void(BikeRig&, float)>& script) {
    BikeRig rig;
    rig.world->FindByName("Ground")->SetLayer(rl::LayerNames::Instance().NameToLayer("Ground"));
    // This half second runs before the setup and before the clock starts, so it is not part of the
    // measured ride.
    rig.RunSeconds(0.5);
    if (setup) setup(rig);
    RiderWatch w;
    w.rider = rig.bike->GetComponentInChildren<BikerAnim>();
    const double start = rig.world->time.gameTime;
    while (rig.world->time.gameTime - start < 8) {
        // The script writes its controls before the frame that uses them; the watcher looks after
        // it, with the time already advanced.
        script(rig, float(rig.world->time.gameTime - start));
        rig.world->Frame(1.0 / 60);
        w.Frame(rig.world->time.gameTime - start);
    }
    return w.result;
}

// One lap of the stadium loop by the opponent driver on a real bike.
RideResult NormalLap() {
    // Declared before the stadium, so it is destroyed after it and outlives the whole race.
    rl::test::PrefsSandbox store;
    rl::test::StadiumRace stadium(1);
    rl::test::FixtureTrack& t = stadium.t;
    stadium.Enter(stadium.Bike("OpponentVehicles/Falcon600"), {}, 1);
    t.StartAndSpawn();
    rl::SceneObject* racer = t.Racers().at(0);
    RiderWatch w;
    w.rider = racer->GetComponentInChildren<BikerAnim>();
    EXPECT_NE(w.rider, nullptr);
    // An empty result reads as no crashes, which the lap's row expects, so the expectation above
    // is what makes the test fail here.
    if (!w.rider) return {};
    auto* stats = racer->GetComponent<Statistics>();
    const double start = t.world.time.gameTime;
    t.RunUntil(
        [&] {
            // The end condition doubles as the watcher's frame call, so the rider is sampled
            // whenever it is asked.
            w.Frame(t.world.time.gameTime - start);
            return stats->finishedRace;
        },
        200, 1.0 / 50.0);
    EXPECT_TRUE(stats->finishedRace);
    return w.result;
}

}  // namespace

// Crashes happen where they should and never in normal riding; a crash restarts after 2 s.
TEST(RideTable, ScriptedRidesCrashOnlyWhereTheyShould) {
    rl::RegisterEngineComponents();
    RegisterGameComponents();
    auto holdSpeed = [](float kmh) {
        // Captured by value, because the returned script outlives this call. The throttle is fully
        // on below the speed and off from it upwards, with no braking.
        return [kmh](BikeRig& rig, float) {
            rig.hub->gas = rig.SpeedKmh() < kmh ? 1.0f : 0.0f;
        };
    };
    const struct Row {
        const char* name;
        std::function<RideResult()> ride;
        bool crashes;
    } rows[] = {
        {"wall at 100 km/h",
         [&] {
             return FlatRide(
                 [](BikeRig& rig) {
                     rl::SceneObject* wall = rig.world->CreateObject("Barrier");
                     wall->SetLayer(rl::LayerNames::Instance().NameToLayer("Barrier"));
                     wall->transform.SetPosition({0, 0.5f, 40});
                     // One metre thick around z = 40, so the near face is at 39.5 m; from the
                     // origin at 100 km/h (27.8 m/s) that is about 1.4 s away.
                     wall->AddComponent<rl::BoxCollider>()->size = {30, 3, 1};
                     rig.SetForwardSpeed(100);
                 },
                 holdSpeed(100));
         },
         true},
        {"full lock at 30 km/h",
         [&] {
             return FlatRide([](BikeRig& rig) { rig.SetForwardSpeed(30); },
                             [](BikeRig& rig, float) {
                                 rig.hub->gas = rig.SpeedKmh() < 30 ? 0.6f : 0.0f;
                                 rig.hub->Horizontal = 1;
                             });
         },
         false},
        {"wheelie held past its limit",
         [&] {
             return FlatRide([](BikeRig& rig) { rig.SetForwardSpeed(50); },
                             [](BikeRig& rig, float t) {
                                 rig.hub->gas = 0.8f;
                                 // Off for the first half second, then held for the rest of the
                                 // ride, even after a throw.
                                 rig.hub->bocdau = t > 0.5f;
                             });
         },
         true},
        {"tipped past the roll window",
         [&] {
             return FlatRide(
                 [](BikeRig& rig) {
                     rig.SetForwardSpeed(40);
                     rig.SetAngles(0, 62);
                 },
                 holdSpeed(40));
         },
         true},
        {"steady 80 km/h with weaving", [&] {
             return FlatRide([](BikeRig& rig) { rig.SetForwardSpeed(80); },
                             [](BikeRig& rig, float t) {
                                 rig.hub->gas = rig.SpeedKmh() < 80 ? 0.7f : 0.0f;
                                 // Steering swings between -0.5 and 0.5 with a period of 2π / 1.5,
                                 // about 4.2 s, so 8 s hold nearly two weaves.
                                 rig.hub->Horizontal = std::sin(t * 1.5f) * 0.5f;
                             });
         },
         false},
        {"normal lap", [&] { return NormalLap(); }, false},
    };
    for (const Row& r : rows) {
        RideResult res = r.ride();
        // Printed before the checks, so a row's numbers are seen even when the assertion below
        // ends the test.
        std::printf("%-28s crashes %d first %.2f s restart %.2f s\n", r.name, res.crashes, double(res.firstCrash),
                    double(res.firstRestart));
        if (r.crashes) {
            EXPECT_GE(res.crashes, 1) << r.name;
            // The restart must also fall inside the 8 s ride: a throw at 7 s would leave
            // firstRestart at -1 and fail the next check.
            ASSERT_GE(res.firstCrash, 0) << r.name;
            // Seated again once the restart pulse comes, 2 s after the crash.
            EXPECT_NEAR(res.firstRestart - res.firstCrash, 2.0f, 0.1f) << r.name;
        } else {
            EXPECT_EQ(res.crashes, 0) << r.name;
        }
    }
}
