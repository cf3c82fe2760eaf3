/*
 * Checks how RiderSway tilts a joint under a bike when the bike's body accelerates: which way, how
 * far, alike at several frame rates, and not at all on a kinematic body. The rig moves a body
 * without gravity at 25 m/s while a second component pushes it at the physics steps, then reads
 * the joint's local angles. A rig can be ridden again with a changed push, starting from the tilt
 * the last ride left.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/vehicle/RiderSway.h"

using Pelotan::RiderSway;
using rl::Vector3;

namespace {

// Pushes its body with a constant acceleration (in the body's own frame) at every physics step.
class Push : public rl::Component {
    RL_COMPONENT(Push)
public:
    Vector3 acceleration{};
    void OnPhysicsStep() override {
        auto* rb = GetComponent<rl::Rigidbody>();
        // Multiplying by the mass makes the result independent of it: 200 kg at -7.85 m/s² is a
        // force of 1570 N towards the bike's rear.
        rb->AddForce(rb->Rotation() * acceleration * rb->mass);
    }
};

struct SwayRig {
    rl::World world;
    rl::SceneObject* bike = world.CreateObject("Bike");
    rl::SceneObject* joint = world.CreateObject("fakeCharPhysJoint", &bike->transform);
    rl::Rigidbody* body = nullptr;
    Push* push = nullptr;
    RiderSway* sway = nullptr;
    explicit SwayRig(Vector3 acceleration, bool kinematic = false) {
        rl::PhysicsWorld::For(world);
        world.MakeCurrent();
        // Turned 40 degrees so that the bike's axes differ from the world's; a sway worked out in
        // the wrong frame would show up on the wrong axis.
        bike->transform.SetRotation(rl::Quaternion::Euler(0, 40, 0));
        body = bike->AddComponent<rl::Rigidbody>();
        body->useGravity = false;
        body->isKinematic = kinematic;
        body->mass = 200;
        body->SetVelocity(bike->transform.Rotation() * Vector3{0, 0, 25});
        push = bike->AddComponent<Push>();
        push->acceleration = acceleration;
        sway = joint->AddComponent<RiderSway>();
    }
    // Rides for the given time at a frame rate, then returns the joint's pitch and roll (degrees,
    // signed).
    std::pair<float, float> Ride(double seconds, int fps) {
        world.Frame(0);
        // Adding a half rounds to the nearest frame, so a product just under a whole number does
        // not lose one.
        const int frames = int(seconds * fps + 0.5);
        for (int i = 0; i < frames; ++i) world.Frame(1.0 / fps);
        Vector3 e = joint->transform.LocalEulerAngles();
        // Brings angles above 180 into the negative range: 350 becomes -10.
        auto signedDeg = [](float d) { return d > 180 ? d - 360 : d; };
        return {signedDeg(e.x), signedDeg(e.z)};
    }
};

TEST(RiderSway, BrakingTipsTheBodyForwardAcceleratingSitsItBackASidePushRollsItAway) {
    struct Case {
        const char* what;
        Vector3 acceleration;  // m/s² in the bike's frame
        float pitchSign, rollSign;
    };
    const Case cases[] = {
        {"braking at 0.8 g", {0, 0, -7.85f}, 1, 0},
        {"accelerating at 0.5 g", {0, 0, 4.9f}, -1, 0},
        {"pushed to the right", {5, 0, 0}, 0, 1},
        {"steady speed", {0, 0, 0}, 0, 0},
    };
    for (const Case& c : cases) {
        SwayRig rig(c.acceleration);
        auto [pitch, roll] = rig.Ride(1.0, 60);
        // A sign of 0 asks for a level axis. Otherwise the product asks for direction and size at
        // once: -4 degrees with sign -1 gives 4, which passes 1.5.
        auto check = [&](float value, float sign, float limit, const char* axis) {
            if (sign == 0) EXPECT_NEAR(value, 0, 0.3f) << c.what << " " << axis;
            else {
                EXPECT_GT(value * sign, 1.5f) << c.what << " " << axis;
                EXPECT_LE(std::abs(value), limit + 1e-3f) << c.what << " " << axis;
            }
        };
        check(pitch, c.pitchSign, rig.sway->maxPitch, "pitch");
        check(roll, c.rollSign, rig.sway->maxRoll, "roll");
    }
}

TEST(RiderSway, SwaysAlikeAtAnyFrameRateAndSettlesWhenThePushStops) {
    float first = 0;
    for (int fps : {10, 25, 60, 144}) {
        SwayRig rig({0, 0, -6});
        const float pitch = rig.Ride(1.0, fps).first;
        // The 10 fps ride is the reference for the other rates.
        if (fps == 10) first = pitch;
        else EXPECT_NEAR(pitch, first, 0.05f) << fps << " fps";
        // Same rig, so the second ride starts tilted and has 3 s to come back level.
        rig.push->acceleration = {};
        EXPECT_NEAR(rig.Ride(3.0, fps).first, 0, 0.2f) << fps << " fps";
    }
}

TEST(RiderSway, AKinematicBikeAsInAReplayLeavesTheBodyLevel) {
    SwayRig rig({0, 0, -7.85f}, true);
    auto [pitch, roll] = rig.Ride(1.0, 60);
    // Compared exactly, since the joint must not move at all here.
    EXPECT_EQ(pitch, 0);
    EXPECT_EQ(roll, 0);
}

}  // namespace
