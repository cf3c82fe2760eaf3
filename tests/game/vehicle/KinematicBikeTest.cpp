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
