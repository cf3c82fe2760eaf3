#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "game/vehicle/IKRacer.h"
#include "game/vehicle/SteeringSource.h"

using Pelotan::IKRacer;
using rl::SceneObject;
using rl::Vector3;

namespace {

// A framework controller stand-in: a motorbike or a car with a fixed steering input.
class FixedSteering : public rl::Component, public Pelotan::SteeringSource {
    RL_COMPONENT(FixedSteering)
public:
    float steerInput = 0;
    bool motorbike = true;
    float SteerInput() const override { return steerInput; }
    bool IsMotorbike() const override { return motorbike; }
};

struct Racer {
    rl::World world;
    SceneObject* root = world.CreateObject("Vehicle");
    SceneObject* driver = world.CreateObject("Driver", &root->transform);
    SceneObject* look = world.CreateObject("Look", &root->transform);
    std::map<std::string, SceneObject*> bones;
    FixedSteering* bike = nullptr;
    FixedSteering* car = nullptr;
    IKRacer* ik = nullptr;
    SceneObject* Bone(const char* name, SceneObject* parent, Vector3 at) {
        SceneObject* o = world.CreateObject(name, &parent->transform);
        o->transform.SetLocalPosition(at);
        return bones[name] = o;
    }
    Racer() {
        world.HoldLifecycle();
        car = root->AddComponent<FixedSteering>();
        car->motorbike = false;
        car->steerInput = -0.5f;
        bike = root->AddComponent<FixedSteering>();
        bike->steerInput = 0.8f;
        SceneObject* hips = Bone("Hips", driver, {0, 1, 0});
        SceneObject* hand = Bone("LeftHand", hips, {-0.3f, 0.2f, 0});
        Bone("LeftFinger", hand, {0, -0.05f, 0});
        Bone("LeftFingerTip", bones["LeftFinger"], {0, -0.03f, 0});
        driver->AddComponent<rl::Animator>();
        look->transform.SetLocalPosition({0.1f, 1.5f, 5});
        ik = driver->AddComponent<IKRacer>();
        ik->driverLookTarget = look;
        ik->seatPosition = {0, 0.6f, -0.2f};
        world.ReleaseLifecycle();
        world.Adopt(*root);
    }
};

TEST(IKRacer, SitsOnTheSeatAndTheHeadFollowsTheMotorbikesSteering) {
    Racer r;
    EXPECT_FLOAT_EQ(r.ik->initialDriverLookX, 0.1f);
    EXPECT_EQ(r.ik->bike_controller.Get(), r.bike);
    EXPECT_EQ(r.ik->car_controller.Get(), r.car);
    r.world.Frame(0);
    r.world.Frame(0.1);
    EXPECT_EQ(r.driver->transform.LocalPosition(), (Vector3{0, 0.6f, -0.2f}));
    EXPECT_FLOAT_EQ(r.ik->steer, 0.8f);  // the motorbike's input wins over the car's
    // Look target x eases towards 0.1 + 0.8 by 3 x dt of the gap per frame.
    EXPECT_NEAR(r.look->transform.LocalPosition().x, 0.1f + 0.8f * 0.3f, 1e-5f);
    for (int i = 0; i < 30; ++i) r.world.Frame(0.1);
    EXPECT_NEAR(r.look->transform.LocalPosition().x, 0.9f, 1e-3f);
    EXPECT_FLOAT_EQ(r.look->transform.LocalPosition().z, 5);
}

TEST(IKRacer, FingersCopyTheReferenceHandAfterAllPerFrameWork) {
    Racer r;
    SceneObject* refL = r.world.CreateObject("RefL");
    SceneObject* refR = r.world.CreateObject("RefR");
    SceneObject* f1 = r.world.CreateObject("F1", &refL->transform);
    SceneObject* f2 = r.world.CreateObject("F2", &f1->transform);
    f1->transform.SetLocalRotation(rl::Quaternion::Euler(30, 0, 0));
    f2->transform.SetLocalRotation(rl::Quaternion::Euler(45, 0, 0));
    refL->transform.SetLocalRotation(rl::Quaternion::Euler(0, 90, 0));  // the reference itself is not copied
    r.ik->leftHandRef = refL;
    r.ik->rightHandRef = refR;  // the rig has no right hand: nothing to copy there
    r.world.Frame(0);
    r.world.Frame(0.02);
    EXPECT_LT(rl::Quaternion::Angle(r.bones["LeftFinger"]->transform.LocalRotation(), f1->transform.LocalRotation()), 0.1f);
    EXPECT_LT(rl::Quaternion::Angle(r.bones["LeftFingerTip"]->transform.LocalRotation(), f2->transform.LocalRotation()), 0.1f);
    EXPECT_LT(rl::Quaternion::Angle(r.bones["LeftHand"]->transform.LocalRotation(), rl::Quaternion::Identity()), 0.1f);
}

}  // namespace
