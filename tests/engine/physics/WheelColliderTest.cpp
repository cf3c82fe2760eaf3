/*
 * Checks the wheel collider as a whole: suspension, drive, brakes, steering, tyre grip and free
 * spin. Most tests build the same four-wheeled rig, let it settle, set torques or steering angles
 * on the wheels, then step on and compare the body's motion with what the wheels report. Speeds
 * are taken along the body's own axes, so they stay meaningful once it has turned. Tests that loop
 * over several set-ups clear the world before they build the rig again.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/WheelCollider.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace rl::test {
namespace {

constexpr float kPi = 3.14159265f;

// A 400 kg box on four wheels (radius 0.4, track 1.8 m, wheelbase 3 m), standing on a flat ground.
class WheelRigTest : public PhysicsTest {
protected:
    Rigidbody* body = nullptr;
    WheelCollider* wheels[4] = {};  // front left, front right, rear left, rear right

    // The default height is where the rig rests on default springs: radius 0.4 plus half of the
    // 0.3 m travel. It therefore starts almost settled, with the underside of the box 0.3 m off
    // the ground. The call also creates the ground, so the world must be emptied before a second
    // call.
    void BuildRig(float height = 0.55f, float mass = 400) {
        Ground(0);
        SceneObject* root = world.CreateObject("rig");
        root->transform.SetPosition({0, height, 0});
        root->AddComponent<BoxCollider>()->size = {2, 0.5f, 4};
        body = root->AddComponent<Rigidbody>();
        body->mass = mass;
        const Vector3 at[4] = {{-0.9f, 0, 1.5f}, {0.9f, 0, 1.5f}, {-0.9f, 0, -1.5f}, {0.9f, 0, -1.5f}};
        for (int i = 0; i < 4; ++i) {
            SceneObject* w = world.CreateObject(i < 2 ? "front" : "rear", &root->transform);
            w->transform.SetLocalPosition(at[i]);
            wheels[i] = w->AddComponent<WheelCollider>();
            wheels[i]->radius = 0.4f;
        }
    }
    float ForwardSpeed() const { return Vector3::Dot(body->Velocity(), body->GetTransform().Forward()); }
    float SideSpeed() const { return Vector3::Dot(body->Velocity(), body->GetTransform().Right()); }
    void Motor(float t) {
        for (auto* w : wheels) w->motorTorque = t;
    }
    void Brake(float t) {
        for (auto* w : wheels) w->brakeTorque = t;
    }
    // Gives up after 2000 steps (40 s), so the speed may not have been reached on return. The
    // torque is cut at the end and the rig coasts from there.
    void RunUpTo(float speed) {
        Motor(400);
        for (int i = 0; i < 2000 && ForwardSpeed() < speed; ++i) Steps(1);
        Motor(0);
    }
};

struct SettleCase {
    float spring, damper, target;
};

TEST_F(WheelRigTest, SuspensionSettlesWhereTheSprungMassesBalanceTheWeight) {
    // Load = ms·g + k(x − τs): at rest the loads sum to the weight exactly when x = τ·s, whatever k.
    const SettleCase cases[] = {{35000, 4500, 0.5f}, {20000, 3000, 0.3f}, {60000, 6000, 0.8f}};
    for (const SettleCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "spring " << c.spring << " target " << c.target);
        for (SceneObject* o : world.Roots()) world.DestroyImmediate(o);
        BuildRig();
        for (auto* wc : wheels) wc->suspensionSpring = {c.spring, c.damper, c.target};
        Steps(200);
        for (auto* wc : wheels) {
            EXPECT_NEAR(wc->Compression(), c.target * 0.3f, 0.002f);
            EXPECT_NEAR(wc->SprungMass(), 100, 0.5f);
            WheelHit hit;
            ASSERT_TRUE(wc->GetGroundHit(hit));
            // A quarter of the 400 kg rig weighs 981 N; the tolerance is one percent of that.
            EXPECT_NEAR(hit.force, 100 * 9.81f, 981 * 0.01f);
            EXPECT_NEAR(hit.normal.y, 1, 1e-4f);
        }
        EXPECT_NEAR(body->Position().y, 0.4f + 0.3f * (1 - c.target), 0.003f) << "radius plus the travel left";
        EXPECT_LT(body->Velocity().Magnitude(), 0.01f);
    }
}

TEST_F(WheelRigTest, AWheelFollowsTheNearestBodyAsBodiesComeAndGo) {
    // The wheel's body is remembered between steps; a body added nearer the wheel, or the nearer
    // one removed again, must move the wheel's load at once.
    BuildRig();
    Steps(5);
    EXPECT_NEAR(wheels[0]->SprungMass(), 100, 1) << "a quarter of the rig";
    // A body on the wheel's own object is nearer than the one on the parent, so it takes this
    // wheel over. The other three then share the full 400 kg, perhaps unevenly, which is why only
    // their sum is checked.
    Rigidbody* own = wheels[0]->Object().AddComponent<Rigidbody>();
    own->mass = 7;
    own->useGravity = false;
    Steps(1);
    EXPECT_FLOAT_EQ(wheels[0]->SprungMass(), 7) << "the wheel's own body carries it alone";
    EXPECT_NEAR(wheels[1]->SprungMass() + wheels[2]->SprungMass() + wheels[3]->SprungMass(), 400, 0.01f);
    world.DestroyImmediate(own);
    Steps(1);
    EXPECT_NEAR(wheels[0]->SprungMass(), 100, 1) << "back on the rig";
}

TEST_F(PhysicsTest, OneWheelCarrying100KgRestsAtTheTargetWithItsWeightAsLoad) {
    Ground(0);
    SceneObject* root = world.CreateObject("unicycle");
    root->transform.SetPosition({0, 0.65f, 0});
    Rigidbody* rb = root->AddComponent<Rigidbody>();
    rb->mass = 100;
    // One wheel cannot hold a body upright, so rotation is frozen and the test is left with pure
    // vertical balance. The default wheel has radius 0.5 and rests at 0.15 m, so it starts at its
    // final height of 0.65.
    rb->constraints = RigidbodyConstraints::FreezeRotation();
    WheelCollider* wc = root->AddComponent<WheelCollider>();
    Steps(250);
    WheelHit hit;
    ASSERT_TRUE(wc->GetGroundHit(hit));
    EXPECT_NEAR(hit.force, 981, 1);
    EXPECT_NEAR(wc->Compression(), 0.15f, 0.001f);
    EXPECT_NEAR(rb->Position().y, 0.5f + 0.15f, 0.002f);
}

TEST_F(WheelRigTest, MotorTorqueAcceleratesAndRpmMatchesGroundSpeedWhenRolling) {
    BuildRig();
    Steps(50);
    Motor(300);
    Steps(100);
    float speed = ForwardSpeed();
    EXPECT_GT(speed, 2.0f);
    WheelHit hit;
    ASSERT_TRUE(wheels[2]->GetGroundHit(hit));
    EXPECT_LT(hit.forwardSlip, 0) << "a driven wheel turns faster than the ground";
    Motor(0);
    Steps(50);
    for (auto* w : wheels) {
        // Rolling without slip means a spin of v / r. At 10 m/s and radius 0.4 that is 25 rad/s,
        // or about 239 rpm.
        float groundRpm = ForwardSpeed() / w->radius * 60 / (2 * kPi);
        EXPECT_NEAR(w->Rpm(), groundRpm, std::fabs(groundRpm) * 0.01f);
        ASSERT_TRUE(w->GetGroundHit(hit));
        EXPECT_NEAR(hit.forwardSlip, 0, 0.01f);
    }
    EXPECT_NEAR(SideSpeed(), 0, 0.01f) << "drives straight";
}

TEST_F(WheelRigTest, BrakeTorqueStopsTheBodyAndNeverReversesTheSpin) {
    BuildRig();
    Steps(50);
    RunUpTo(10);
    ASSERT_GT(ForwardSpeed(), 9.5f);
    Brake(1500);
    // Starts far above any real spin and keeps the smallest value seen on any wheel. One below
    // zero would mean that the brake had driven a wheel backwards.
    float lowest = 1e9f;
    int steps = 0;
    for (; steps < 500 && ForwardSpeed() > 0.05f; ++steps) {
        Steps(1);
        for (auto* w : wheels) lowest = std::min(lowest, w->AngularVelocity());
    }
    EXPECT_LT(steps, 500) << "stopped";
    EXPECT_GE(lowest, 0.0f);
    WheelHit hit;
    Steps(100);
    EXPECT_NEAR(ForwardSpeed(), 0, 0.05f) << "stays stopped";
    ASSERT_TRUE(wheels[0]->GetGroundHit(hit));
}

TEST_F(WheelRigTest, SteeringRightAtSpeedTurnsRightWithTheFrontTyresSlippingLeft) {
    BuildRig();
    Steps(50);
    RunUpTo(10);
    wheels[0]->steerAngle = wheels[1]->steerAngle = 10;
    Steps(50);
    EXPECT_GT(body->AngularVelocity().y, 0.3f) << "yaw to the right";
    EXPECT_GT(body->GetTransform().EulerAngles().y, 10.0f);
    WheelHit hit;
    ASSERT_TRUE(wheels[0]->GetGroundHit(hit));
    EXPECT_LT(hit.sidewaysSlip, -0.005f) << "the contact slides to the left of the steered tyre";
    // Ten degrees of steering give a sine of about 0.17 against the body's right axis.
    EXPECT_GT(Vector3::Dot(hit.forwardDir, body->GetTransform().Right()), 0.1f) << "the tyre points right of the body";
}

TEST_F(WheelRigTest, LowSidewaysStiffnessSlidesWideOfTheGrippyLine) {
    // Same speed and steer; with little sideways grip the body's path bends far less and it travels
    // at an angle to where it points.
    float course[2], drift[2];
    const float stiffness[2] = {1.0f, 0.05f};
    for (int k = 0; k < 2; ++k) {
        for (SceneObject* o : world.Roots()) world.DestroyImmediate(o);
        BuildRig();
        Steps(50);
        RunUpTo(10);
        // Changed only after the run-up, so both rigs enter the turn at the same speed and differ
        // in grip alone.
        for (auto* w : wheels) w->sidewaysFriction.stiffness = stiffness[k];
        wheels[0]->steerAngle = wheels[1]->steerAngle = 5;
        Steps(50);
        Vector3 v = body->Velocity();
        // The course is the angle of travel from +z towards +x in degrees, the drift the sideways
        // share of the speed. A rig that goes exactly where it points has a drift of 0, whatever
        // its course.
        course[k] = std::atan2(v.x, v.z) * 57.2958f;
        drift[k] = std::fabs(SideSpeed()) / v.Magnitude();
    }
    EXPECT_GT(course[0], 10.0f) << "the grippy rig turns";
    EXPECT_LT(course[1], course[0] * 0.3f) << "the slippery one goes on nearly straight";
    EXPECT_GT(drift[1], drift[0] * 3) << "and slides sideways relative to its heading";
}

// A kinematic rig (a replayed bike) pushes nothing, but its wheels roll at the speed written to it.
TEST_F(WheelRigTest, WheelsOfAKinematicBodyRollAtItsWrittenSpeed) {
    BuildRig();
    Steps(50);
    body->isKinematic = true;
    // This step completes the switch, which clears the old velocity; the speeds are written after
    // it so that they are kept.
    Steps(1);
    for (float speed : {12.0f, -3.0f}) {
        body->SetVelocity(body->GetTransform().Forward() * speed);
        Steps(1);
        for (auto* w : wheels) {
            EXPECT_TRUE(w->IsGrounded());
            // 12 m/s at radius 0.4 is 30 rad/s, about 286 rpm; -3 m/s gives about -72, so the sign
            // must survive too.
            EXPECT_NEAR(w->Rpm(), speed / w->radius * 60 / (2 * kPi), 0.01f) << speed;
        }
    }
    EXPECT_NEAR(body->Position().z, 0, 1e-5f);
}

TEST_F(WheelRigTest, AnAirborneWheelSpinsFreelyAndReportsNotGrounded) {
    BuildRig(50);
    body->useGravity = false;
    Steps(1);
    wheels[0]->motorTorque = 100;  // defaults: I = ½·20·0.4² = 1.6 here; the 0.5 m wheel below
    SceneObject* probe = world.CreateObject("probe");
    probe->transform.SetPosition({10, 50, 0});
    probe->AddComponent<Rigidbody>()->useGravity = false;
    WheelCollider* plain = probe->AddComponent<WheelCollider>();  // all defaults: r 0.5, I = 2.5
    plain->motorTorque = 100;
    Steps(1);
    // One step adds 0.02 · 100 / 2.5 = 0.8 rad/s. The damping takes nothing yet, because the wheel
    // starts from rest.
    EXPECT_NEAR(plain->AngularVelocity(), 0.8f, 1e-5f);
    EXPECT_NEAR(plain->Rpm(), 7.639437f, 1e-4f);
    EXPECT_FALSE(plain->IsGrounded());
    WheelHit hit;
    hit.force = -1;
    EXPECT_FALSE(plain->GetGroundHit(hit));
    EXPECT_EQ(hit.force, -1) << "the record is left alone";
    EXPECT_NEAR(wheels[0]->AngularVelocity(), 0.02f * 100 / 1.6f, 1e-4f);
    EXPECT_EQ(body->Velocity(), Vector3::Zero()) << "no tyre force in the air";

    // Brake from 1 rad/s: zero, never negative.
    plain->motorTorque = 25;  // 0.8 + 0.02·(25 − 0.25·0.8)/2.5 ≈ 1.0
    Steps(1);
    ASSERT_NEAR(plain->AngularVelocity(), 1.0f, 0.01f);
    plain->motorTorque = 0;
    // This brake could take 0.02 · 1000 / 2.5 = 8 rad/s in one step, far more than the 1 rad/s
    // there is. The spin must end at exactly zero and stay there while the brake is held.
    plain->brakeTorque = 1000;
    Steps(1);
    EXPECT_EQ(plain->AngularVelocity(), 0.0f);
    Steps(3);
    EXPECT_EQ(plain->AngularVelocity(), 0.0f);
}

}  // namespace
}  // namespace rl::test
