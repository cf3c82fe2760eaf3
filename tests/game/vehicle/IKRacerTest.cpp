/*
 * Checks how IKRacer seats a driver, moves the look target with the steering, poses fingers and
 * pins limbs, on skeletons built in code. Racer supplies a vehicle with two steering sources and a
 * few bones, and RiggedRacer grows it into a full humanoid with four limb targets. A test adjusts
 * the component's fields, runs a zero-length frame, then one or more timed frames, and reads the
 * transforms that result.
 */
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

// The world is declared first because the initialisers of root, driver and look create their
// objects in it, and members are initialised in declaration order.
struct Racer {
    rl::World world;
    SceneObject* root = world.CreateObject("Vehicle");
    SceneObject* driver = world.CreateObject("Driver", &root->transform);
    SceneObject* look = world.CreateObject("Look", &root->transform);
    std::map<std::string, SceneObject*> bones;
    FixedSteering* bike = nullptr;
    FixedSteering* car = nullptr;
    IKRacer* ik = nullptr;
    // The position is relative to the parent. The bone is also filed in the map by name, so using
    // a name twice would replace the earlier entry.
    SceneObject* Bone(const char* name, SceneObject* parent, Vector3 at) {
        SceneObject* o = world.CreateObject(name, &parent->transform);
        o->transform.SetLocalPosition(at);
        return bones[name] = o;
    }
    Racer() {
        // Start-up is held until the release below, so IKRacer begins with its look target and
        // seat position already set; initialDriverLookX is taken from that target.
        world.HoldLifecycle();
        // The car is added before the motorbike and steers the other way, so taking the first
        // source found, or the wrong one, gives -0.5 instead of 0.8.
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
    // With no time passed the look target cannot ease, so exactly one 0.1 s step counts towards
    // the value checked below.
    r.world.Frame(0);
    r.world.Frame(0.1);
    EXPECT_EQ(r.driver->transform.LocalPosition(), (Vector3{0, 0.6f, -0.2f}));
    EXPECT_FLOAT_EQ(r.ik->steer, 0.8f);  // the motorbike's input wins over the car's
    // Look target x eases towards 0.1 + 0.8 by 3 x dt of the gap per frame.
    EXPECT_NEAR(r.look->transform.LocalPosition().x, 0.1f + 0.8f * 0.3f, 1e-5f);
    // Each frame leaves 0.7 of the gap, so after 31 timed frames about 0.8 x 0.7^31 = 0.00001
    // remains, well inside the tolerance around 0.9.
    for (int i = 0; i < 30; ++i) r.world.Frame(0.1);
    EXPECT_NEAR(r.look->transform.LocalPosition().x, 0.9f, 1e-3f);
    EXPECT_FLOAT_EQ(r.look->transform.LocalPosition().z, 5);
}

TEST(IKRacer, FingersCopyTheReferenceHandAfterAllPerFrameWork) {
    Racer r;
    SceneObject* refL = r.world.CreateObject("RefL");
    SceneObject* refR = r.world.CreateObject("RefR");
    // These names differ from the rig's finger names, so the copy has to pair bones by their place
    // below the hand. The different angles, 30 and 45 degrees, would expose a swapped pair.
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

// A full humanoid rig below the driver (17 bones, limbs bent a little so the solver has a bend
// plane), with every IK target set and placed within reach.
struct RiggedRacer : Racer {
    SceneObject* targets[4] = {};  // left hand, right hand, left foot, right foot
    RiggedRacer() {
        ik->seatPosition = {};  // the rig stays where it is built, so the targets below are in reach
        SceneObject* hips = bones["Hips"];
        // The inner call runs first and returns the parent for the outer one. With the hips at
        // height 1, the spine sits at 1.15, the chest at 1.35, the neck at 1.6 and the head at
        // 1.7.
        SceneObject* chest = Bone("Chest", Bone("Spine", hips, {0, 0.15f, 0}), {0, 0.2f, 0});
        Bone("Head", Bone("Neck", chest, {0, 0.25f, 0}), {0, 0.1f, 0});
        for (int side = 0; side < 2; ++side) {
            const float x = side ? 0.2f : -0.2f;
            const std::string s = side ? "Right" : "Left";
            if (side) Bone("RightHand", Bone("RightLowerArm", Bone("RightUpperArm", chest, {x, 0.2f, 0}), {0.05f, -0.28f, 0.05f}), {0, -0.25f, 0.05f});
            else {
                // The base fixture's left hand is re-hung below a proper arm.
                SceneObject* lower = Bone("LeftLowerArm", Bone("LeftUpperArm", chest, {x, 0.2f, 0}), {-0.05f, -0.28f, 0.05f});
                // The existing hand is moved rather than created again, so its finger bones come
                // along and the map entry stays valid. Its local position is then set afresh,
                // since the old offset was measured from the hips.
                bones["LeftHand"]->transform.SetParent(&lower->transform, false);
                bones["LeftHand"]->transform.SetLocalPosition({0, -0.25f, 0.05f});
            }
            Bone((s + "Foot").c_str(), Bone((s + "LowerLeg").c_str(), Bone((s + "UpperLeg").c_str(), hips, {x * 0.5f, -0.05f, 0}), {0, -0.42f, 0.05f}), {0, -0.42f, -0.05f});
        }
        // Reach can be checked by hand: the right shoulder is at (0.2, 1.55, 0), about 0.43 from
        // its target, and the arm is about 0.54 long. A hip is about 0.63 from its foot target,
        // with a leg of about 0.85. Moving a target beyond those lengths would make the pinning
        // test fail.
        const Vector3 at[4] = {{-0.35f, 1.35f, 0.35f}, {0.35f, 1.35f, 0.35f}, {-0.15f, 0.35f, 0.2f}, {0.15f, 0.35f, 0.2f}};
        const rl::Quaternion turn[4] = {rl::Quaternion::Euler(0, 0, 30), rl::Quaternion::Euler(0, 0, -30),
                                        rl::Quaternion::Euler(20, 0, 0), rl::Quaternion::Euler(-20, 0, 0)};
        // Targets hang from the vehicle, not the driver, so seating or posing the driver does not
        // carry them along.
        for (int i = 0; i < 4; ++i) {
            targets[i] = world.CreateObject("Target", &root->transform);
            targets[i]->transform.SetLocalPosition(at[i]);
            targets[i]->transform.SetLocalRotation(turn[i]);
        }
        ik->leftHandTarget = targets[0];
        ik->rightHandTarget = targets[1];
        ik->leftFootTarget = targets[2];
        ik->rightFootTarget = targets[3];
    }
    rl::Animator& Animator() { return *driver->GetComponent<rl::Animator>(); }
    // How far each limb's end is from its target after a frame, and how far it is turned from it.
    void Gaps(float (&distance)[4], float (&degrees)[4]) {
        // This order must match the targets array, because both are read with the same index.
        const char* ends[4] = {"LeftHand", "RightHand", "LeftFoot", "RightFoot"};
        for (int i = 0; i < 4; ++i) {
            rl::Transform& e = bones[ends[i]]->transform;
            distance[i] = Vector3::Distance(e.Position(), targets[i]->transform.Position());
            degrees[i] = rl::Quaternion::Angle(e.Rotation(), targets[i]->transform.Rotation());
        }
    }
};

TEST(IKRacer, PinsHandsAndFeetToTheirTargetsAndLooksAtTheLookTarget) {
    RiggedRacer r;
    r.world.Frame(0);
    r.world.Frame(0.02);
    float distance[4], degrees[4];
    r.Gaps(distance, degrees);
    for (int i = 0; i < 4; ++i) {
        // Position and rotation are checked apart, as a limb can reach its target while still
        // being turned the wrong way.
        EXPECT_LT(distance[i], 0.005f) << "limb " << i;
        EXPECT_LT(degrees[i], 1.0f) << "limb " << i;
    }
    EXPECT_FLOAT_EQ(r.Animator().GetLookAtWeight(), 1);
    for (rl::IkGoal g : {rl::IkGoal::LeftHand, rl::IkGoal::RightHand, rl::IkGoal::LeftFoot, rl::IkGoal::RightFoot})
        EXPECT_FLOAT_EQ(r.Animator().GetIkPositionWeight(g), 1);
}

TEST(IKRacer, WithIkOffOrAMissingPartnerTargetTheLimbsAreLeftAlone) {
    struct Case {
        const char* what;
        bool enableIK;
        bool dropRightHand, dropLeftFoot;
        bool handsPinned, feetPinned;
        float lookWeight;
    };
    // Limbs are pinned in pairs: losing one hand target frees both hands but leaves the feet
    // pinned and the look weight at 1, and the other way round for the feet.
    const Case cases[] = {
        {"IK off", false, false, false, false, false, 0},
        {"one hand target missing", true, true, false, false, true, 1},
        {"one foot target missing", true, false, true, true, false, 1},
    };
    for (const Case& c : cases) {
        RiggedRacer r;
        r.ik->enableIK = c.enableIK;
        if (c.dropRightHand) r.ik->rightHandTarget = nullptr;
        if (c.dropLeftFoot) r.ik->leftFootTarget = nullptr;
        r.world.Frame(0);
        r.world.Frame(0.02);
        float distance[4], degrees[4];
        r.Gaps(distance, degrees);
        // Index 0 is the left hand, whose own target is still set when the right one is dropped,
        // so this shows the partner rule. An unpinned left hand rests about 0.43 from its target,
        // far above the 0.005 limit.
        EXPECT_EQ(distance[0] < 0.005f, c.handsPinned) << c.what;
        EXPECT_EQ(distance[2] < 0.005f, c.feetPinned) << c.what;
        EXPECT_FLOAT_EQ(r.Animator().GetLookAtWeight(), c.lookWeight) << c.what;
    }
}

}  // namespace
