#include <gtest/gtest.h>

#include "tests/game/vehicle/BikeRig.h"

using Pelotan::test::BikeRig;

// A replayed bike is kinematic and carries the recorded velocity and inputs: the bike physics reports
// the speed, the wheels roll and drive the engine speed and gear, but the wheelie and stoppie
// scripting leaves the recorded pose alone.
TEST(KinematicBike, ReportsTheWrittenSpeedAndKeepsItsPose) {
    struct Case {
        bool wheelie, stoppie;
    };
    for (const Case& c : {Case{false, false}, Case{true, false}, Case{false, true}}) {
        BikeRig rig;
        rig.RunSeconds(1.0f);
        rig.SetAngles(0, 0);
        rig.body->isKinematic = true;
        rig.Step();
        const rl::Quaternion pose = rig.body->Rotation();
        rig.hub->gas = 0.8f;
        rig.hub->bocdau = c.wheelie;
        rig.hub->bocduoi = c.stoppie;
        rig.body->SetVelocity(rig.body->GetTransform().Forward() * 20);  // 72 km/h
        float pitchSeen = 0;
        rig.probe->onStep = [&] { pitchSeen = std::max(pitchSeen, rl::Quaternion::Angle(rig.body->Rotation(), pose)); };
        rig.Steps(25);
        EXPECT_NEAR(rig.hub->currentSpeed, 72, 0.1f) << c.wheelie << c.stoppie;
        EXPECT_GT(rig.hub->EngineRPM, 1000) << "the rear wheel rolls with the body";
        EXPECT_GE(rig.hub->currentGear, 1);
        EXPECT_LT(pitchSeen, 0.01f) << "the bike physics moved a replayed pose: " << c.wheelie << c.stoppie;
    }
}

// The replay's recorded engine holds on a kinematic bike against what its rolling wheel would give
// (the race's wheelspin, its gear); the bike ridden again works its engine out itself.
TEST(KinematicBike, HoldsTheRecordedEngineUntilRiddenAgain) {
    BikeRig rig;
    rig.RunSeconds(1.0f);
    rig.body->isKinematic = true;
    rig.body->SetVelocity(rig.body->GetTransform().Forward() * 20);
    rig.Steps(10);
    const int derivedGear = rig.hub->currentGear;
    const float redline = rig.controller->EngineRedline;
    const float top = rig.controller->MaxEngineRPM;
    const int last = int(rig.controller->GearRatio.size());
    ASSERT_GE(last, 3);
    struct Case {
        int gear;
        float rpm, heard;  // heard: what the engine sound reads (held at the top past the redline)
    };
    for (const Case& c : {Case{1, 0.9f * top, 0.9f * top}, Case{derivedGear == last ? last - 1 : last, 2400, 2400}, Case{2, redline + 500, top}}) {
        SCOPED_TRACE(c.gear);
        rig.controller->PlayRecordedEngine(c.gear, c.rpm);
        rig.hub->currentGear = c.gear;
        rig.hub->EngineRPM = c.rpm;
        rig.Steps(3);
        EXPECT_EQ(rig.hub->currentGear, c.gear);
        EXPECT_EQ(rig.hub->EngineRPM, c.rpm);
        EXPECT_EQ(rig.controller->CurrentGear, c.gear - 1);
        EXPECT_EQ(rig.controller->EngineRPM, c.heard);
    }
    rig.body->isKinematic = false;
    rig.Steps(3);
    EXPECT_NE(rig.hub->EngineRPM, redline + 500) << "ridden again, the wheel drives the engine speed";
}
