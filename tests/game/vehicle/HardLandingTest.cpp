#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/physics/MeshCollider.h"
#include "engine/physics/WheelCollider.h"
#include "tests/game/vehicle/BikeRig.h"

using Pelotan::test::BikeRig;

namespace {

constexpr float kRigGround = -0.3f;  // the rig's ground height

// A road of 2 m triangle cells with a gentle swell and camber (a track's mesh rather than one flat
// pair of triangles), just above the rig's own ground.
float LandingRoadHeight(float x, float z) { return kRigGround + 0.05f + 0.04f * std::sin(z * 0.35f) + 0.015f * x; }

void AddLandingRoad(rl::World& world) {
    std::vector<rl::Vector3> v;
    std::vector<int> tri;
    const int nx = 5, nz = 160;
    const float cell = 2;
    for (int j = 0; j <= nz; ++j)
        for (int i = 0; i <= nx; ++i) {
            const float x = -5 + float(i) * cell, z = -20 + float(j) * cell;
            v.push_back({x, LandingRoadHeight(x, z), z});
        }
    for (int j = 0; j < nz; ++j)
        for (int i = 0; i < nx; ++i) {
            const int a = j * (nx + 1) + i, b = a + 1, c = a + nx + 1, d = c + 1;
            tri.insert(tri.end(), {a, c, b, b, c, d});
        }
    auto* road = world.CreateObject("Road");
    road->AddComponent<rl::MeshCollider>()->SetMesh(v, tri);
}

struct Landing {
    float lowestHub = 1e9f;     // the wheels' centres at full compression above the road, m (lowest seen)
    bool touched = false;
    bool ridingOn = true;       // from a second after touch-down: both wheels down and the bike level
    float worstPitch = 0;       // deg, from a second after touch-down
};

Landing DropAtRaceSpeed(const char* bike, bool onMesh, float height, double frame) {
    BikeRig rig(bike, true, onMesh ? AddLandingRoad : std::function<void(rl::World&)>{});
    rig.RunSeconds(1);
    // Launched nose-down at race speed: the front wheel meets the road first and hardest.
    rig.body->SetPosition(rig.body->Position() + rl::Vector3{0, height, 0});
    rig.SetAngles(8, 0);
    rig.SetForwardSpeed(100);
    rig.hub->gas = 0.3f;
    rl::WheelCollider* wheels[2] = {rig.controller->coll_frontWheel.Get(), rig.controller->coll_rearWheel.Get()};
    Landing r;
    double touch = -1;
    const double start = rig.world->time.gameTime;
    while (rig.world->time.gameTime - start < 3.5) {
        rig.world->Frame(frame);
        const double t = rig.world->time.gameTime - start;
        bool both = true;
        for (rl::WheelCollider* w : wheels) {
            const rl::Vector3 hub = w->GetTransform().TransformPoint(w->center);
            const float road = onMesh ? LandingRoadHeight(hub.x, hub.z) : kRigGround;
            r.lowestHub = std::min(r.lowestHub, hub.y - road);
            both = both && w->IsGrounded();
        }
        if (touch < 0 && (wheels[0]->IsGrounded() || wheels[1]->IsGrounded())) touch = t;
        if (touch >= 0 && t - touch > 1) {
            r.touched = true;
            float pitch = rig.Angles().x;
            pitch = pitch > 180 ? pitch - 360 : pitch;
            r.worstPitch = std::max(r.worstPitch, std::fabs(pitch));
            r.ridingOn = r.ridingOn && both && !rig.controller->crashed;
        }
    }
    return r;
}

}  // namespace

// A bike dropped at race speed lands on both wheels and rides on: its suspension bottoms out, but the
// road never gets past the tyre to the hub (a hub under the road finds no ground below it, and the
// bike would ride on nose-down with that wheel "in the air"). Two grounds, several frame rates.
TEST(HardLanding, ADroppedBikeLandsOnBothWheelsAndRidesOn) {
    for (const char* bike : {"Falcon600", "Kestrel250"})
        for (bool onMesh : {false, true})
            for (float height : {0.5f, 1.2f, 2.0f})
                for (double frame : {1 / 25.0, 1 / 60.0, 1 / 144.0}) {
                    const Landing r = DropAtRaceSpeed(bike, onMesh, height, frame);
                    const auto where = ::testing::Message() << bike << (onMesh ? " on the mesh" : " on the flat") << " from "
                                                            << height << " m at " << 1 / frame << " fps";
                    EXPECT_GT(r.lowestHub, 0.0f) << where;
                    EXPECT_TRUE(r.touched) << where;
                    EXPECT_TRUE(r.ridingOn) << where;
                    EXPECT_LT(r.worstPitch, 5.0f) << where;
                }
}
