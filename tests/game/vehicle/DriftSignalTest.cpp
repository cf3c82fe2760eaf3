#include <gtest/gtest.h>

#include <functional>

#include "engine/physics/BoxCollider.h"
#include "engine/scene/LayerNames.h"
#include "game/drift/DriftPointController.h"
#include "game/vehicle/BikerAnim.h"
#include "tests/game/vehicle/BikeRig.h"

using namespace Pelotan;
using Pelotan::test::BikeRig;

namespace {

struct DriftRide {
    float points = 0;       // banked and running
    int bestMultiplier = 1;
    bool everDrifted = false;
    bool lostOnImpact = false;
    int crashes = 0;
};

// A scripted ride on the flat with a drift scorer on the bike, scored every frame the way a Drift race
// does; script writes the hub each frame and may act on the world at a time.
DriftRide Ride(const std::string& bike, float startKmh, float seconds, double frame,
               const std::function<void(BikeRig&, float)>& script) {
    BikeRig rig(bike);
    rig.world->FindByName("Ground")->SetLayer(rl::LayerNames::Instance().NameToLayer("Ground"));
    auto* drift = rig.bike->AddComponent<DriftPointController>();
    rig.RunSeconds(0.5);
    rig.SetForwardSpeed(startKmh);
    DriftRide out;
    const double start = rig.world->time.gameTime;
    while (rig.world->time.gameTime - start < seconds) {
        const float t = float(rig.world->time.gameTime - start);
        script(rig, t);
        const float before = drift->currentDriftPoints, banked = drift->totalDriftPoints;
        rig.world->Frame(frame);
        drift->Score(float(rig.world->time.frameDelta));
        out.everDrifted = out.everDrifted || drift->drifting;
        out.bestMultiplier = std::max(out.bestMultiplier, drift->driftMultiplier);
        // The running drift gone without being banked: thrown away.
        if (drift->currentDriftPoints < before && drift->totalDriftPoints == banked) out.lostOnImpact = true;
    }
    out.points = drift->totalDriftPoints + drift->currentDriftPoints;
    if (auto* rider = rig.bike->GetComponentInChildren<BikerAnim>()) out.crashes = rider->CrashCount();
    return out;
}

void Hold(BikeRig& rig, float gas, float steer) {
    rig.hub->gas = gas;
    rig.hub->Horizontal = steer;
}

}  // namespace

TEST(DriftSignal, ScriptedRides) {
    // Straight at 80 km/h: the tyres roll, nothing slides, nothing scores.
    for (const char* bike : {"Falcon600", "Harrier450SM"}) {
        SCOPED_TRACE(bike);
        DriftRide straight = Ride(bike, 80, 6, 1 / 60.0, [](BikeRig& r, float) { Hold(r, 0.6f, 0); });
        EXPECT_FALSE(straight.everDrifted);
        EXPECT_EQ(straight.points, 0);
    }
    // The supermoto held in a throttle slide round a long bend: points and a multiplier, no crash;
    // the same at 30 frames a second.
    for (double frame : {1 / 60.0, 1 / 30.0}) {
        SCOPED_TRACE(frame);
        DriftRide slide = Ride("Harrier450SM", 55, 12, frame, [](BikeRig& r, float) { Hold(r, 1, 0.6f); });
        EXPECT_TRUE(slide.everDrifted);
        EXPECT_GT(slide.points, 1000);
        EXPECT_GE(slide.bestMultiplier, 2);
        EXPECT_EQ(slide.crashes, 0);
    }
    // A slide ended by a wall: the drift is lost.
    rl::SceneObject* wall = nullptr;
    DriftRide hit = Ride("Harrier450SM", 55, 6, 1 / 60.0, [&](BikeRig& r, float t) {
        Hold(r, 1, 0.6f);
        if (t >= 3 && !wall) {
            wall = r.world->CreateObject("Wall");
            wall->transform.SetPosition(r.body->Position() + r.body->Velocity().Normalized() * 2.5f);
            wall->AddComponent<rl::BoxCollider>()->size = {12, 4, 1};
            wall->transform.LookAt(r.body->Position());
        }
    });
    EXPECT_TRUE(hit.everDrifted);
    EXPECT_TRUE(hit.lostOnImpact);
    EXPECT_LT(hit.points, 100) << "the 1,200 points of the slide before the wall are gone";
}
