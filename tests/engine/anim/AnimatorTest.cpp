#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/HumanBone.h"
#include "engine/core/World.h"
#include "tests/support/LogCapture.h"

namespace rl {
namespace {

std::vector<std::string> gCalls;

// Records when it is called and pins the left hand where it is told.
class Pinner : public Component, public IkListener {
    RL_COMPONENT(Pinner)
public:
    bool pin = true;
    Vector3 target;
    void OnUpdate() override { gCalls.push_back("update"); }
    void OnLateUpdate() override { gCalls.push_back("late"); }
    void OnInverseKinematics(Animator& a) override {
        gCalls.push_back("ik");
        // Goals from the last frame are gone.
        EXPECT_EQ(a.GetIkPositionWeight(IkGoal::LeftHand), 0.0f);
        if (!pin) return;
        a.SetIkPosition(IkGoal::LeftHand, target);
        a.SetIkPositionWeight(IkGoal::LeftHand, 1);
    }
};

const char* kBendAndTurnSet = R"({
  "parameters": {"bend": 0},
  "poses": {"straight": {}, "bent": {"LeftLowerArm": [-90, 0, 0]},
            "a": {"Head": [0, 0, 0]}, "b": {"Head": [0, 90, 0]}},
  "clips": {"turn": {"keys": [[0, "a"], [1, "b"], [2, "a"]]}},
  "layers": [{"motion": {"x": "bend", "children": [[0, "straight"], [1, "bent"]]}},
             {"weight": 0, "bones": ["Head"], "motion": "turn"}]
})";

// A small rig: hips, spine, chest, head and a left arm, under an object with the animator.
struct Rig {
    World world;
    SceneObject* root = world.CreateObject("Rider");
    Animator* animator = nullptr;
    Pinner* pinner = nullptr;
    std::map<std::string, SceneObject*> bones;
    Rig() {
        auto bone = [&](const char* name, const char* parent, Vector3 at) {
            SceneObject* o = world.CreateObject(name, parent ? &bones[parent]->transform : &root->transform);
            o->transform.SetLocalPosition(at);
            bones[name] = o;
        };
        bone("Hips", nullptr, {0, 1, 0});
        bone("Spine", "Hips", {0, 0.1f, 0});
        bone("Chest", "Spine", {0, 0.2f, 0});
        bone("Head", "Chest", {0, 0.3f, 0});
        bone("LeftUpperArm", "Chest", {-0.2f, 0.15f, 0});
        bone("LeftLowerArm", "LeftUpperArm", {0, -0.3f, 0});
        bone("LeftHand", "LeftLowerArm", {0, -0.25f, 0});
        animator = root->AddComponent<Animator>();
        std::string error;
        animator->SetAnimationSet(AnimationSet::Parse(Json::parse(kBendAndTurnSet), error));
        pinner = root->AddComponent<Pinner>();
        pinner->pin = false;
    }
    Transform& T(const char* name) { return bones[name]->transform; }
};

TEST(Animator, PosesAndSolvesBetweenThePerFrameAndLateCalls) {
    Rig rig;
    rig.world.Frame(0);
    gCalls.clear();
    rig.world.Frame(1.0 / 60);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"update", "ik", "late"}));

    // Parameter drives the blend tree; the forearm turns 90 degrees about x.
    rig.animator->SetFloat("bend", 1);
    rig.world.Frame(1.0 / 60);
    EXPECT_NEAR(Quaternion::Angle(rig.T("LeftLowerArm").LocalRotation(), Quaternion::Euler(-90, 0, 0)), 0, 0.1f);
    rig.animator->SetFloat("bend", 0);

    // A goal set in the hook is reached this frame; without it next frame, the arm falls back to the pose.
    rig.pinner->pin = true;
    rig.pinner->target = {-0.1f, 1.2f, 0.35f};
    rig.world.Frame(1.0 / 60);
    EXPECT_LT(Vector3::Distance(rig.T("LeftHand").Position(), rig.pinner->target), 1e-3f);
    rig.pinner->pin = false;
    rig.world.Frame(1.0 / 60);
    EXPECT_NEAR(rig.T("LeftHand").Position().y, 1 + 0.1f + 0.2f + 0.15f - 0.55f, 1e-4f);
}

TEST(Animator, LayerWeightAndPlaybackSpeedDriveTheClip) {
    Rig rig;
    rig.world.Frame(0);
    auto headYaw = [&] { return rig.T("Head").LocalEulerAngles().y; };
    rig.world.Frame(0.3);
    EXPECT_NEAR(headYaw(), 0, 0.01f);  // layer at weight 0
    rig.animator->SetLayerWeight(1, 1);
    rig.animator->speed = 0;
    rig.world.Frame(0.2);
    float frozen = headYaw();
    rig.world.Frame(0.2);
    EXPECT_NEAR(headYaw(), frozen, 0.01f);  // speed 0 holds the clip
    rig.animator->speed = 2;
    // Clip time 0.3 (earlier frames) + 2 x 0.175 x 2 = 1.0: the key at 90 degrees.
    rig.world.Frame(0.175);
    rig.world.Frame(0.175);
    EXPECT_NEAR(headYaw(), 90, 0.5f);
    EXPECT_NEAR(rig.animator->PlaybackTime(), 1.0, 1e-6);
    rig.animator->SetLayerWeight(0, 0);  // the base layer always plays in full
    EXPECT_EQ(rig.animator->GetLayerWeight(0), 1.0f);
}

// Posed on demand (nothing drawn), a rig keeps its clock and is posed when a bone is read: the same
// pose an eagerly posed rig shows after the same frames, goals included.
TEST(Animator, OnDemandARigIsPosedWhenABoneIsReadAsAnEagerOneIs) {
    Rig eager, lazy;
    AnimationSystem::For(lazy.world).posesOnDemand = true;
    for (Rig* r : {&eager, &lazy}) {
        r->world.Frame(0);
        r->animator->SetLayerWeight(1, 1);
        r->animator->SetFloat("bend", 0.6f);
        r->animator->speed = 1.5f;
        r->pinner->pin = true;
        r->pinner->target = {-0.15f, 1.15f, 0.3f};
    }
    for (int i = 0; i < 7; ++i) {
        eager.world.Frame(0.05);
        lazy.world.Frame(0.05);
    }
    // Nothing posed the lazy rig yet: its bones still hold the rest pose.
    EXPECT_EQ(lazy.T("Head").LocalRotation(), Quaternion::Identity());
    EXPECT_NEAR(lazy.animator->PlaybackTime(), eager.animator->PlaybackTime(), 1e-9);
    gCalls.clear();
    Transform* hand = lazy.animator->BoneTransform(HumanBone::LeftHand);
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"ik"}));  // posed once, goals asked for
    lazy.animator->BoneTransform(HumanBone::Head);
    EXPECT_EQ(gCalls.size(), 1u) << "read again in the same frame: not posed again";
    for (const char* b : {"Head", "LeftUpperArm", "LeftLowerArm", "LeftHand"}) {
        SCOPED_TRACE(b);
        EXPECT_GT(std::fabs(Quaternion::Dot(lazy.T(b).LocalRotation(), eager.T(b).LocalRotation())), 1 - 1e-6f);
        EXPECT_LT(Vector3::Distance(lazy.T(b).Position(), eager.T(b).Position()), 1e-5f);
    }
    EXPECT_LT(Vector3::Distance(hand->Position(), lazy.pinner->target), 1e-3f);
}

TEST(Animator, MissingSetOrParameterIsLoggedOnceAndNothingBreaks) {
    test::LogCapture log;
    World world;
    SceneObject* o = world.CreateObject("Rider");
    world.CreateObject("Hips", &o->transform);
    auto* a = o->AddComponent<Animator>();
    a->animationSet = AssetPath{"Animation/NoSuchSet.anim.json"};
    world.Frame(0);
    world.Frame(0.02);
    a->SetFloat("lean", 1);
    a->SetFloat("lean", 2);
    EXPECT_EQ(a->GetFloat("lean"), 0.0f);
    EXPECT_TRUE(log.Contains("NoSuchSet.anim.json"));
    EXPECT_EQ(log.Count("Animator on \"Rider\" has no parameter \"lean\""), 1u);
    EXPECT_EQ(world.Service<AnimationSystem>()->Count(), 1u);
    world.Destroy(o);
    world.Frame(0.02);
    EXPECT_EQ(world.Service<AnimationSystem>()->Count(), 0u);
}

}  // namespace
}  // namespace rl
