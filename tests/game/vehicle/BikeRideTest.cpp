/*
 * Rides whole bikes on flat ground through the player's inputs and measures the result, so the
 * checks are wide bands per bike and not exact values. The first test collects one set of figures
 * per template, prints them as a table and then compares them with the bands. The second launches
 * each bike at several frame rates and compares the rear wheel's speed and the chosen gear with
 * the road speed. Each ride gets a new rig and a second to settle on its suspension, so nothing
 * carries over from the ride before.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/physics/WheelCollider.h"
#include "tests/game/vehicle/BikeRig.h"

using Pelotan::test::BikeRig;

namespace {

// A zeroTo100 still at -1 means the bike never reached 100 km/h, and the lower bound in the test
// turns that into a failure.
struct RideFigures {
    float zeroTo100 = -1;    // s
    float topSpeed = 0;      // km/h on the flat after 60 s
    float brakeFrom100 = -1; // m
    bool slalomClean = false;
    float circleRadius = 0;  // m at half steer, 40 km/h
    bool wheelieHeld = false;
};

// Holds throttle with the rider's hands: gas as the player's input gives it.
void Accelerate(BikeRig& rig, float gas) {
    rig.hub->gas = gas;
    rig.hub->thang = 0;
}

RideFigures Ride(const std::string& bike) {
    RideFigures f;
    {
        BikeRig rig(bike);
        rig.RunSeconds(1);
        Accelerate(rig, 1.0f / 1.112f);
        for (int i = 0; i < 60 * 50; ++i) {
            rig.Step();
            // Step i ends at (i + 1) * 0.02 s, so i = 249 reads 5.00 s; the test for a negative
            // value keeps the first crossing only.
            if (f.zeroTo100 < 0 && rig.SpeedKmh() >= 100) f.zeroTo100 = float(i + 1) * 0.02f;
        }
        f.topSpeed = rig.SpeedKmh();
    }
    {
        BikeRig rig(bike);
        rig.RunSeconds(1);
        Accelerate(rig, 1.0f / 1.112f);
        while (rig.SpeedKmh() < 100 && rig.world->time.gameTime < 40) rig.Step();
        // Braking is measured from here in a straight line. The run-up gives up at 40 s of game
        // time, so a bike too slow for 100 km/h cannot hang the test.
        rl::Vector3 start = rig.bike->transform.Position();
        rig.hub->gas = 0;
        rig.hub->thang = 1.0f;
        for (int i = 0; i < 20 * 50 && rig.SpeedKmh() > 0.5f; ++i) rig.Step();
        f.brakeFrom100 = rl::Vector3::Distance(start, rig.bike->transform.Position());
        EXPECT_FALSE(rig.controller->crashed) << bike << " flipped while braking";
    }
    {
        BikeRig rig(bike);
        rig.RunSeconds(1);
        bool crashed = false;
        for (int i = 0; i < 60 * 50; ++i) {
            float t = float(i) * 0.02f;
            // On-off throttle that keeps the bike near 60 km/h while the steering weaves by 0.6 to
            // each side about every 4.8 s.
            rig.hub->gas = rig.SpeedKmh() < 60 ? 0.8f : 0.0f;
            rig.hub->Horizontal = std::sin(t * 1.3f) * 0.6f;
            rig.Step();
            // Latched at every step, because the controller clears its crashed flag again once the
            // bike has been put back up.
            crashed = crashed || rig.controller->crashed;
        }
        f.slalomClean = !crashed;
    }
    {
        BikeRig rig(bike);
        rig.RunSeconds(1);
        rig.hub->Horizontal = 0.5f;
        float minX = 1e9f, maxX = -1e9f;
        for (int i = 0; i < 40 * 50; ++i) {
            rig.hub->gas = rig.SpeedKmh() < 40 ? 0.5f : 0.0f;
            rig.Step();
            // The first 20 s let speed and lean settle. The 20 s left cover about 222 m at 40
            // km/h, a full lap for radii up to some 35 m; half the width in x is the radius only
            // if the lap is complete.
            if (i > 20 * 50) {
                float x = rig.bike->transform.Position().x;
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
            }
        }
        f.circleRadius = (maxX - minX) * 0.5f;
    }
    {
        BikeRig rig(bike);
        rig.RunSeconds(1);
        Accelerate(rig, 0.9f);
        while (rig.SpeedKmh() < 50 && rig.world->time.gameTime < 20) rig.Step();
        rig.hub->bocdau = true;
        rig.hub->antiBocDau = true;
        rig.hub->gas = 0.9f;
        bool up = true;
        for (int i = 0; i < 4 * 50; ++i) {
            rig.Step();
            float pitch = rig.Angles().x;
            // Nose up reads as an angle below 360, so this accepts 1 to 60 degrees up. The first
            // second is skipped: at 40 degrees per second the nose needs it to reach the 40
            // degrees where the aid holds it.
            if (i > 50) up = up && pitch > 300 && pitch < 359 && !rig.controller->crashed;
        }
        f.wheelieHeld = up;
    }
    return f;
}

}  // namespace

TEST(BikeRide, EachBikeRidesLikeItsClass) {
    const struct {
        const char* name;
        float minTop, maxTop;
    } bikes[] = {{"Kestrel250", 130, 175}, {"Falcon600", 210, 275}, {"Condor1000", 250, 310}, {"Harrier450SM", 140, 185}};
    std::printf("%-14s %8s %8s %10s %8s %8s %8s\n", "bike", "0-100 s", "top", "brake 100", "slalom", "circle", "wheelie");
    for (auto& b : bikes) {
        RideFigures f = Ride(b.name);
        std::printf("%-14s %8.2f %8.1f %10.1f %8s %8.1f %8s\n", b.name, double(f.zeroTo100), double(f.topSpeed),
                    double(f.brakeFrom100), f.slalomClean ? "clean" : "CRASH", double(f.circleRadius),
                    f.wheelieHeld ? "held" : "lost");
        EXPECT_GT(f.zeroTo100, 1.5f) << b.name;
        EXPECT_LT(f.zeroTo100, 12.0f) << b.name;
        EXPECT_GE(f.topSpeed, b.minTop) << b.name;
        EXPECT_LE(f.topSpeed, b.maxTop) << b.name;
        EXPECT_GT(f.brakeFrom100, 20) << b.name;
        EXPECT_LT(f.brakeFrom100, 90) << b.name;
        EXPECT_TRUE(f.slalomClean) << b.name;
        EXPECT_GT(f.circleRadius, 2) << b.name;
        EXPECT_TRUE(f.wheelieHeld) << b.name;
    }
}

// Full throttle from standing on the flat, in frames of several lengths: after the first second the
// rear tread runs with the road (no wheelspin), and the gearbox, which shifts on the rear wheel's
// speed, picks the gear the road speed calls for.
TEST(BikeRide, ALaunchRollsItsRearTyreWithTheRoadAndShiftsBySpeed) {
    // Against a physics step of 0.02 s, 25 fps runs two steps per frame, while at 144 fps most
    // frames run none.
    for (const char* name : {"Kestrel250", "Falcon600", "Condor1000", "Harrier450SM"})
        for (double frame : {1 / 25.0, 1 / 60.0, 1 / 144.0}) {
            BikeRig rig(name);
            rig.RunSeconds(1);
            rig.hub->gas = 1.0f / 1.112f;
            const rl::WheelCollider& rear = *rig.controller->coll_rearWheel;
            const std::vector<float>& ratios = rig.controller->GearRatio;
            const double start = rig.world->time.gameTime;
            float worstExcess = 0, topSpeed = 0;
            int worstGearError = 0;
            while (rig.world->time.gameTime - start < 12) {
                rig.world->Frame(frame);
                if (rig.world->time.gameTime - start < 1) continue;
                const float road = rig.SpeedKmh();
                // Wheel rpm to km/h at the tread: 884 rpm on a 0.3 m wheel is about 100 km/h.
                const float tread = rear.Rpm() * 2 * 3.14159265f / 60 * rear.radius * 3.6f;
                worstExcess = std::max(worstExcess, tread - road);
                // The gear whose engine speed at the road's pace is the first under the up-shift point.
                const float roadRpm = road / 3.6f / rear.radius * 60 / (2 * 3.14159265f);
                // Top gear unless a lower one fits. With 1000 wheel rpm, ratios 12 and 9 and a
                // limit of 10000, the first gear gives 12000 and the second 9000, so the index is
                // 1.
                int expected = int(ratios.size()) - 1;
                for (int i = 0; i < int(ratios.size()); ++i)
                    if (roadRpm * ratios[size_t(i)] < rig.controller->MaxEngineRPM) {
                        expected = i;
                        break;
                    }
                // Right at a shift point the tread's small lead may shift one step early.
                const int error = std::abs(rig.controller->CurrentGear - expected);
                // With a limit of 10000 this leaves out samples where the expected gear turns
                // above 9700, or the gear below it would turn under 10300.
                const bool atShift = roadRpm * ratios[size_t(expected)] > 0.97f * rig.controller->MaxEngineRPM ||
                                     (expected > 0 && roadRpm * ratios[size_t(expected - 1)] < 1.03f * rig.controller->MaxEngineRPM);
                if (!atShift) worstGearError = std::max(worstGearError, error);
                topSpeed = road;
            }
            // The allowance grows with the final speed: 10 km/h of excess at 150 km/h.
            EXPECT_LT(worstExcess, 0.06f * topSpeed + 1) << name << " at " << 1 / frame << " fps: the rear tyre spins up";
            EXPECT_EQ(worstGearError, 0) << name << " at " << 1 / frame << " fps";
            // A bike that hardly moved would pass the two checks above, so the launch itself is
            // checked too.
            EXPECT_GT(topSpeed, 100) << name << " at " << 1 / frame << " fps";
        }
}
