/*
 * Rides the framework motorbike through its throttle, brake and steering inputs and checks speed,
 * gears, engine note, nitro, reversing, steering and lean. The Framework fixture gets the
 * controller from a BikeRig and switches the hub link off, so inputs keep the values a test
 * writes. Most tests set inputs, let the rig run and read the controller's state back. The hub
 * link test keeps the link on and drives the same kind of bike with pedal values.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/vehicle/MotorbikeHubLink.h"
#include "game/vehicle/Motorbike_Controller.h"
#include "tests/game/vehicle/BikeRig.h"

namespace Pelotan::test {
namespace {

TEST(MotorbikeController, GearBandsSplitTheTopSpeedWithHeadroomInTheLast) {
    // Bands are top speed divided by gears, here 150 / 6 = 25 apart, but the last entry is top
    // speed plus 60: 210 here, and 165 + 60 = 225 for three gears.
    EXPECT_EQ(Motorbike_Controller::GearBands(150, 6), (std::vector<float>{0, 25, 50, 75, 100, 210}));
    EXPECT_EQ(Motorbike_Controller::GearBands(165, 3), (std::vector<float>{0, 55, 225}));
    EXPECT_TRUE(Motorbike_Controller::GearBands(150, 0).empty());
}

// The light street bike on a flat road, driven through its three plain inputs.
struct Framework : ::testing::Test {
    BikeRig rig{"Sparrow300"};
    Motorbike_Controller* bike = rig.bike->GetComponent<Motorbike_Controller>();

    void SetUp() override {
        ASSERT_NE(bike, nullptr);
        // The hub link would copy the (idle) hub over the inputs set here.
        if (auto* link = rig.bike->GetComponent<MotorbikeHubLink>()) link->SetEnabled(false);
    }
};

TEST_F(Framework, NothingMovesUntilControllable) {
    EXPECT_EQ(rig.controller, nullptr) << "the framework bike has no bike physics";
    bike->controllable = false;
    bike->motorInput = 1;
    rig.RunSeconds(2);
    EXPECT_LT(rig.SpeedKmh(), 1);
    // The throttle has been held all along, so this flag alone sets the bike moving.
    bike->controllable = true;
    rig.RunSeconds(2);
    EXPECT_GT(rig.SpeedKmh(), 20);
}

TEST_F(Framework, ThrottleClimbsThroughTheGearsAndTheEngineNoteDropsAtEachShift) {
    bike->controllable = true;
    bike->motorInput = 1;
    int gear = bike->currentGear;
    EXPECT_EQ(gear, 1);
    float lastPitch = bike->engineAudioSource->pitch;
    int shifts = 0;
    // The step limit ends the loop if third gear is never reached, and the shift count below then
    // fails.
    for (int i = 0; i < 1500 && bike->currentGear < 3; ++i) {
        rig.Step();
        const float pitch = bike->engineAudioSource->pitch;
        EXPECT_LE(std::fabs(pitch - lastPitch), 0.05f + 1e-5f) << "the note glides";
        if (bike->currentGear != gear) {
            EXPECT_EQ(bike->currentGear, gear + 1) << "one gear at a time";
            ++shifts;
            gear = bike->currentGear;
            rig.RunSeconds(0.3f);
            EXPECT_LT(bike->engineAudioSource->pitch, pitch) << "the note falls after the shift to " << gear;
        }
        // Read again because a shift runs 0.3 s of extra steps; comparing with the pitch from
        // before them would break the per-step glide limit.
        lastPitch = bike->engineAudioSource->pitch;
    }
    EXPECT_EQ(shifts, 2);
    EXPECT_GE(bike->currentSpeed, bike->gearSpeeds[2]);
}

TEST_F(Framework, TopSpeedHoldsAndNitroRaisesItOnlyWhileItBurns) {
    bike->controllable = true;
    bike->motorInput = 1;
    rig.RunSeconds(25);
    EXPECT_LE(bike->currentSpeed, bike->topSpeed + 1);
    EXPECT_GT(bike->currentSpeed, bike->topSpeed - 15);
    const float top = bike->topSpeed;
    bike->usingNitro = true;
    rig.RunSeconds(1);
    EXPECT_FLOAT_EQ(bike->topSpeed, top + bike->nitroAddedSpeed);
    // One second of burning takes one second's depletion from a full tank of 1.
    EXPECT_NEAR(bike->nitroCapacity, 1 - bike->nitroDepletionRate, 0.03f);
    EXPECT_GT(bike->currentSpeed, top + 1) << "faster than the plain limit";
    // Requested without throttle: no burn, and no refill either.
    bike->motorInput = 0;
    // Nitro is still requested here, and the tank must hold this level; it refills only once the
    // request is dropped below.
    const float held = bike->nitroCapacity;
    rig.RunSeconds(1);
    EXPECT_FLOAT_EQ(bike->topSpeed, top);
    EXPECT_FLOAT_EQ(bike->nitroCapacity, held);
    bike->usingNitro = false;
    rig.RunSeconds(1);
    EXPECT_NEAR(bike->nitroCapacity, held + bike->nitroRegenerationRate, 0.03f);
}

TEST_F(Framework, BrakeAtStandstillReversesUpToTen) {
    bike->controllable = true;
    bike->brakeInput = 1;
    rig.RunSeconds(6);
    EXPECT_TRUE(bike->reversing);
    EXPECT_FLOAT_EQ(bike->speedLimit, 10);
    // currentSpeed does not show direction, so the sign of the forward velocity is what proves the
    // bike is reversing.
    EXPECT_LT(bike->CalculateVelocityDirection().z, -1) << "rolling backwards";
    EXPECT_LE(bike->currentSpeed, 11);
}

TEST_F(Framework, SteeringAuthorityHalvesTowardsThreeTimesTopSpeed) {
    bike->controllable = true;
    bike->steerInput = 1;
    struct Case {
        float speedShare, angle;
    };
    // The share of full steering falls in a line from 1 at rest to 0.5 at three times top speed:
    // at 1.5 times it is 1 - 0.5 x 1.5 / 3 = 0.75. Beyond three times it stays at 0.5.
    for (Case c : {Case{0, 1}, Case{1.5f, 0.75f}, Case{3, 0.5f}, Case{5, 0.5f}}) {
        bike->currentSpeed = c.speedShare * bike->topSpeed;
        bike->speedLimit = 1e6f;  // keep the limiter out of it
        // Ride is called directly with a written speed, as riding cannot bring the bike to several
        // times its top speed.
        bike->Ride();
        EXPECT_NEAR(bike->currentSteerAngle, c.angle * bike->maxSteerAngle, 1e-3f) << c.speedShare;
        EXPECT_NEAR(bike->frontWheelCollider->steerAngle, c.angle * bike->maxSteerAngle, 1e-3f) << c.speedShare;
    }
}

TEST_F(Framework, ChassisLeansIntoTurnsWhileTheBodyStaysUpright) {
    bike->controllable = true;
    bike->motorInput = 1;
    rig.RunSeconds(3);
    bike->steerInput = 0.6f;
    rig.RunSeconds(2);
    EXPECT_GT(std::fabs(bike->lean), 5);
    EXPECT_LE(std::fabs(bike->lean), bike->maxLeanAngle);
    // Local Euler angles are compared in the 0 to 360 range, so a lean of -20 is expected as 340.
    EXPECT_NEAR(bike->chassis->transform.LocalEulerAngles().z, bike->lean < 0 ? bike->lean + 360 : bike->lean, 0.01f);
    float roll = rig.Angles().z;
    EXPECT_LT(std::min(roll, 360 - roll), 1) << "the body itself never rolls";
}

// The bars turn with the front wheel's steer and lean with the chassis, hands and all.
TEST_F(Framework, HandlebarsTurnWithTheSteerAndLeanWithTheChassis) {
    rl::SceneObject* bars = bike->handlebars.Get();
    ASSERT_NE(bars, nullptr);
    ASSERT_EQ(bars->transform.Parent(), &bike->chassis->transform);
    ASSERT_NE(bars->transform.Find("IK_leftHandTarget"), nullptr);
    bike->controllable = true;
    bike->motorInput = 1;
    rig.RunSeconds(2);
    for (float steer : {0.8f, -0.8f}) {
        SCOPED_TRACE(steer);
        bike->steerInput = steer;
        rig.RunSeconds(1.5f);
        const float angle = bike->frontWheelCollider->steerAngle;
        // Steer and lean must be clearly present first, or the angle checks below could pass on a
        // bike that is barely turning.
        ASSERT_GT(std::fabs(angle), 2);
        ASSERT_GT(std::fabs(bike->lean), 3);
        const rl::Vector3 local = bars->transform.LocalEulerAngles();
        EXPECT_NEAR(local.y > 180 ? local.y - 360 : local.y, angle, 0.05f);
        // The bars are a child of the chassis, so they take its lean from the parent and their own
        // x and z must stay near zero. Taking the smaller of the angle and 360 minus it makes
        // 359.98 count as 0.02.
        EXPECT_NEAR(std::min(local.x, 360 - local.x), 0, 0.05f);
        EXPECT_NEAR(std::min(local.z, 360 - local.z), 0, 0.05f);
    }
}

// A respawn moves the object; the controller's upright-keeping must not put the body back.
TEST_F(Framework, ATeleportedBikeStaysWhereItWasPut) {
    bike->controllable = true;
    bike->motorInput = 1;
    rig.RunSeconds(2);
    const rl::Vector3 spot{40, 0.15f, 80};
    rig.bike->transform.SetPositionAndRotation(spot, rl::Quaternion::Euler(0, 90, 0));
    // With the old velocity cleared, three steps under throttle cannot carry the bike a metre, so
    // a larger distance means it was put back.
    rig.body->SetVelocity({});
    rig.Steps(3);
    EXPECT_LT((rig.bike->transform.Position() - spot).Magnitude(), 1) << "the bike went back to where it was";
}

// The hub is how drivers, playback and the HUD reach the bike.
TEST(MotorbikeHubLink, HubPedalsBecomeInputsAndSpeedComesBack) {
    BikeRig rig("Sparrow300");
    auto* bike = rig.bike->GetComponent<Motorbike_Controller>();
    ASSERT_NE(bike, nullptr);
    ASSERT_NE(rig.hub, nullptr);
    bike->controllable = true;
    rig.hub->gas = 1 / kPedalScale;
    rig.hub->Horizontal = 0.25f;
    rig.Step();
    EXPECT_FLOAT_EQ(bike->motorInput, 1);
    EXPECT_FLOAT_EQ(bike->brakeInput, 0);
    EXPECT_FLOAT_EQ(bike->steerInput, 0.25f);
    rig.RunSeconds(3);
    EXPECT_NEAR(rig.hub->currentSpeed, rig.SpeedKmh(), 1.5f);
    EXPECT_EQ(rig.hub->currentGear, bike->currentGear);
    EXPECT_GT(rig.hub->EngineRPM, 0);
    rig.hub->gas = 0;
    // The pedals are scaled in opposite ways: full throttle was written as 1 / kPedalScale, while
    // full brake is kPedalScale itself.
    rig.hub->thang = kPedalScale;
    rig.Step();
    EXPECT_FLOAT_EQ(bike->brakeInput, 1);
}

}  // namespace
}  // namespace Pelotan::test
