#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/math/Mathf.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsState.h"
#include "engine/render/NullRenderer.h"
#include "tests/game/vehicle/BikeRig.h"

using Pelotan::test::BikeRig;

namespace {
// Lets the bike settle on its suspension before a rule is checked.
void Settle(BikeRig& rig) { rig.RunSeconds(1.0f); }
}  // namespace

TEST(BikeRules, RedlineHoldsOnlyTheControllersEngineSpeed) {
    BikeRig rig;
    Settle(rig);
    auto* rear = rig.controller->coll_rearWheel.Get();
    float ratio = rig.controller->GearRatio[0];
    float targetRpm = rig.controller->EngineRedline * 1.2f / ratio;  // wheel rpm giving 120% of the redline
    float hubRpm = 0, ownRpm = 0;
    rig.probe->onStep = [&] {
        hubRpm = rig.hub->EngineRPM;
        ownRpm = rig.controller->EngineRPM;
    };
    rear->State().omega = targetRpm * 2 * 3.14159265f / 60;
    rig.Step();
    EXPECT_NEAR(hubRpm, rig.controller->EngineRedline * 1.2f, 1.0f);
    EXPECT_EQ(ownRpm, rig.controller->MaxEngineRPM);
}

TEST(BikeRules, SpeedHasOneDecimalRoundedHalfToEven) {
    BikeRig rig;
    Settle(rig);
    for (float kmh : {0.0f, 12.25f, 33.35f, 99.99f, 187.65f}) {
        float seen = -1, expected = 0;
        rig.probe->onStep = [&] {
            seen = rig.hub->currentSpeed;
            expected = rl::Mathf::Round(rig.body->Velocity().Magnitude() * 3.6f * 10) * 0.1f;
        };
        rig.SetForwardSpeed(kmh);
        rig.Step();
        EXPECT_FLOAT_EQ(seen, expected) << kmh;
        EXPECT_NEAR(seen * 10, std::round(seen * 10), 1e-3) << kmh;
        EXPECT_NEAR(seen, kmh, 0.051f) << kmh;
    }
    EXPECT_EQ(rl::Mathf::Round(122.5f) * 0.1f, 12.2f);  // the half-way case the rule is about
}

struct WheelieCase {
    float startPitch;
    bool aid;
    float expected;
};

TEST(BikeRules, WheelieRaisesTheNoseAt40DegreesPerSecond) {
    const float dt = 0.02f;
    const WheelieCase cases[] = {
        {0, false, 360 - 40 * dt},      // level: from 360
        {20, false, 360 - 40 * dt},     // still inside [0, 40): from 360
        {45, false, 45 - 40 * dt},      // nose down: rises from there
        {330, true, 330 - 40 * dt},     // aid only acts past 40 degrees up
        {320.5f, true, 320},            // aid holds 40 degrees up
        {320.5f, false, 320.5f - 40 * dt},
    };
    for (const auto& c : cases) {
        BikeRig rig;
        Settle(rig);
        rig.SetAngles(c.startPitch, 0);
        rig.hub->bocdau = true;
        rig.hub->antiBocDau = c.aid;
        float pitch = -1;
        rig.probe->onStep = [&] { pitch = rig.Angles().x; };
        rig.Step();
        EXPECT_NEAR(pitch, c.expected, 0.05f) << c.startPitch << (c.aid ? " with aid" : "");
    }
}

TEST(BikeRules, StoppieOnlyAboveTenKmh) {
    for (float kmh : {8.0f, 50.0f}) {
        BikeRig rig;
        Settle(rig);
        rig.SetForwardSpeed(kmh);
        rig.SetAngles(0, 0);
        rig.hub->bocduoi = true;
        float before = rig.Angles().x, after = -1, speed = 0;
        rig.probe->onStep = [&] {
            after = rig.Angles().x;
            speed = rig.controller->bikeSpeed;
        };
        rig.Step();
        float expected = speed > 10 ? before + speed * 0.02f - speed / 5 * 0.02f : before;
        EXPECT_NEAR(after, expected, 0.05f) << kmh;
        if (kmh > 10) {
            EXPECT_GT(after, 0.5f);
        }
    }
}

TEST(BikeRules, SteeringLimitFollowsTheRestrictCurve) {
    const struct {
        float kmh, limit;
    } cases[] = {{0, 20}, {50, 10.5f}, {100, 1}, {150, 1}};
    for (auto c : cases) {
        BikeRig rig;
        // The bike templates carry their own curve; this is the one a bike without it gets.
        rig.controller->wheelbarRestrictCurve = Pelotan::BikeController::DefaultRestrictCurve();
        Settle(rig);
        rig.hub->Horizontal = 1;
        float steer = -1;
        rig.probe->onStep = [&] { steer = rig.controller->coll_frontWheel->steerAngle; };
        rig.SetForwardSpeed(c.kmh);
        rig.Step();
        EXPECT_NEAR(steer, c.limit, 0.15f) << c.kmh;
    }
}

TEST(BikeRules, ReverseAtStandstillDrivesBackwards) {
    BikeRig rig;
    Settle(rig);
    rig.hub->reverse = true;
    rig.hub->thang = 1.112f;
    float torque = 0;
    rig.probe->onStep = [&] { torque = rig.controller->coll_rearWheel->motorTorque; };
    rig.Step();
    EXPECT_NEAR(torque, -(1.112f / 10) * rig.controller->EngineTorque, 0.5f);
    rig.RunSeconds(2);
    // The speed term (bikeSpeed x 50) balances the drive where the bike backs up at torque / 50 km/h.
    const float balance = 1.112f / 10 * rig.controller->EngineTorque / 50 / 3.6f;
    EXPECT_LT(rig.bike->transform.InverseTransformDirection(rig.body->Velocity()).z, -0.6f * balance);
}

TEST(BikeRules, FrontBrakeDoesNothingInTheAir) {
    BikeRig rig(/*templateName=*/"Falcon600", /*withGround=*/false);
    rig.hub->thang = 1;
    float front = -1, rear = -1;
    rig.probe->onStep = [&] {
        front = rig.controller->coll_frontWheel->brakeTorque;
        rear = rig.controller->coll_rearWheel->brakeTorque;
    };
    rig.Steps(3);
    EXPECT_TRUE(rig.controller->isFrontWheelInAir);
    EXPECT_EQ(front, 0.0f);
    EXPECT_EQ(rear, 0.0f);  // coasting clears every torque
}

// Road at y = -0.3 (under wheels of radius 0.3) with a gap across it from z = 4 to 5.2, filled by a
// trigger volume (a checkpoint's): the wheels stand on the road's triangles, never on the trigger.
constexpr float kRoadY = -0.3f, kGapFrom = 4, kGapTo = 5.2f;

void RoadWithAGap(rl::World& w) {
    auto* road = w.CreateObject("Road");
    road->transform.SetPosition({0, kRoadY, 0});
    const float x = 20, far = 60;
    road->AddComponent<rl::MeshCollider>()->SetMesh({{-x, 0, -far}, {x, 0, -far}, {x, 0, kGapFrom}, {-x, 0, kGapFrom},
                                                     {-x, 0, kGapTo}, {x, 0, kGapTo}, {x, 0, far}, {-x, 0, far}},
                                                    {0, 2, 1, 0, 3, 2, 4, 6, 5, 4, 7, 6});
    auto* box = w.CreateObject("CheckpointGate")->AddComponent<rl::BoxCollider>();
    box->isTrigger = true;
    box->center = {0, kRoadY - 0.5f, 0.5f * (kGapFrom + kGapTo)};
    box->size = {2 * x, 1, kGapTo - kGapFrom};
}

// Where a wheel's suspension ray from its pose now meets that road: distance, or -1 for none; an
// ambiguous pose (within a millimetre of the reach or of an edge) gives -2.
float RoadUnderWheel(const rl::WheelCollider& w) {
    const rl::Transform& t = w.GetTransform();
    const rl::Vector3 o = t.TransformPoint(w.center), u = t.Up();
    const float reach = w.suspensionDistance + w.radius;
    if (u.y <= 0.1f) return -1;
    const float d = (o.y - kRoadY) / u.y, z = o.z - u.z * d;
    const float e = 1e-3f;
    if (std::fabs(d - reach) < e || std::fabs(z - kGapFrom) < e || std::fabs(z - kGapTo) < e) return -2;
    return d < 0 || d > reach || (z > kGapFrom && z < kGapTo) ? -1 : d;
}

// The wheels' visuals and the front wheel's in-air flag come from the suspension's own ground probe,
// which the simulation step casts from the pose the physics step saw: over the gap the front wheel
// is in the air (the trigger is not ground) and a visual hangs at full travel; on the road it stands
// on the road, its travel clamped to the suspension's. Checked at several frame rates; where nobody
// watches (a culling renderer) the visuals stay as they are and the flag still follows the ground.
TEST(BikeRules, WheelVisualsAndFrontInAirFollowTheSuspensionOverAGap) {
    for (bool watched : {true, false}) {
        for (float fps : {30.0f, 50.0f, 144.0f}) {
            BikeRig rig("Falcon600", /*withGround=*/false, [&](rl::World& w) {
                RoadWithAGap(w);
                if (!watched) w.AddService<rl::Renderer>(std::make_unique<rl::NullRenderer>(rl::NullRenderer::Detail::Listeners));
            });
            rig.Step();
            rig.SetForwardSpeed(36);
            const std::string where = std::to_string(int(fps)) + (watched ? " fps" : " fps, unwatched");
            rl::WheelCollider* wheels[2] = {rig.controller->coll_frontWheel.Get(), rig.controller->coll_rearWheel.Get()};
            const rl::Vector3 rest[2] = {wheels[0]->GetTransform().Child(0)->LocalPosition(), wheels[1]->GetTransform().Child(0)->LocalPosition()};
            float last[2] = {-2, -2};  // what the suspension saw from the previous step's pose
            int inAir = 0, grounded = 0;
            rig.probe->onStep = [&] {
                for (int i = 0; i < 2; ++i) {
                    const rl::WheelCollider& w = *wheels[i];
                    const rl::Transform& t = w.GetTransform();
                    const float d = last[i];
                    last[i] = RoadUnderWheel(w);
                    if (d == -2) continue;
                    if (i == 0) {
                        EXPECT_EQ(rig.controller->isFrontWheelInAir, d < 0) << where << ", front wheel at z " << t.Position().z;
                        ++(d < 0 ? inAir : grounded);
                    }
                    if (!watched) {
                        EXPECT_EQ(t.Child(0)->LocalPosition(), rest[i]) << where;
                        continue;
                    }
                    const float travel = w.suspensionDistance;
                    const float below = d < 0 ? travel : std::clamp(d - w.radius, 0.0f, travel);
                    const float height = rl::Vector3::Dot(t.Child(0)->Position() - t.TransformPoint(w.center), t.Up());
                    EXPECT_NEAR(height, -below, 1e-3f) << where << ", wheel " << i << " at z " << t.Position().z;
                }
            };
            for (int i = 0; i < int(1.2f * fps); ++i) rig.world->Frame(1.0f / fps);
            EXPECT_GT(rig.bike->transform.Position().z, 8) << where;
            EXPECT_GE(inAir, 4) << where;
            EXPECT_GT(grounded, 40) << where;
        }
    }
}

TEST(BikeRules, CrashRestartsAfterTwoSecondsAndHoldsTheBikeForAboutTwoMore) {
    BikeRig rig;
    Settle(rig);
    rig.SetAngles(0, 80);  // lying on its side
    rig.Step();
    ASSERT_TRUE(rig.controller->crashed);
    int restartSteps = 0, respawnSteps = 0;
    double firstRestart = -1, lastRestart = -1;
    double crashTime = rig.world->time.gameTime;
    rig.probe->onStep = [&] {
        if (rig.hub->restartBike) {
            ++restartSteps;
            if (firstRestart < 0) firstRestart = rig.world->time.Now() - crashTime;
            lastRestart = rig.world->time.Now() - crashTime;
        }
        if (rig.hub->respawn) ++respawnSteps;
    };
    rig.RunSeconds(1.9f);
    EXPECT_EQ(restartSteps, 0);
    EXPECT_TRUE(rig.controller->crashed);
    rig.RunSeconds(3.5f);
    EXPECT_NEAR(firstRestart, 2.0, 0.06);
    EXPECT_GT(lastRestart, 3.5);  // later routines keep pulsing
    EXPECT_GT(restartSteps, 10);
    EXPECT_EQ(respawnSteps, restartSteps);
    EXPECT_FALSE(rig.controller->crashed);
    rl::Vector3 e = rig.Angles();
    EXPECT_TRUE(e.z < 5 || e.z > 355) << e.z;
    EXPECT_LT(rig.body->Velocity().Magnitude(), 0.5f);
}
