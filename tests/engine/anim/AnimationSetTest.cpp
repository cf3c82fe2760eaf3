/*
 * Checks how an animation description is parsed and sampled into poses, and how poses are layered.
 * The sampling tests parse one shared description, take a layer's motion index from it and sample
 * that motion into a fresh pose. Another test feeds in faulty descriptions and looks for the
 * reason in the error text. The last works on poses directly, without a description.
 */
#include <gtest/gtest.h>

#include "engine/anim/AnimationSet.h"

namespace rl {
namespace {

Json Doc(const char* text) { return Json::parse(text); }

// Two poses on a one-parameter tree, a clip and a masked layer.
const char* kSet = R"({
  "parameters": {"lean": 0, "speed": 0},
  "poses": {"left": {"Spine": [0, 0, 40], "hipsOffset": [-0.1, 0, 0]},
            "mid": {},
            "right": {"Spine": [0, 0, -40], "hipsOffset": [0.1, 0, 0]},
            "kneeA": {"LeftLowerLeg": [0, 0, 0]}, "kneeB": {"LeftLowerLeg": [90, 0, 0]}},
  "clips": {"knee": {"keys": [[0, "kneeA"], [1, "kneeB"], [2, "kneeA"]]}},
  "layers": [{"motion": {"x": "lean", "children": [[-1, "left"], [0, "mid"], [1, "right"]]}},
             {"weight": 0.5, "bones": ["LeftLowerLeg"], "motion": "knee"}]
})";

// Brings the angle into the range -180 to 180, so a lean to the right reads as -40 and not as 320.
float SpineRoll(const BonePose& p) {
    float z = p.rotation[size_t(HumanBone::Spine)].EulerAngles().z;
    return z > 180 ? z - 360 : z;
}

TEST(AnimationSet, BlendTreeGivesEachChildAtItsPlaceAndBlendsBetweenNeighbours) {
    std::string error;
    auto set = AnimationSet::Parse(Doc(kSet), error);
    ASSERT_TRUE(set) << error;
    const int base = set->Layers()[0].motion;
    struct Case {
        // A lean of 0.5 lies half-way between mid and right, giving a roll of -20 and an offset of
        // 0.05. A lean of 3 is past the last child and holds the right pose instead of
        // extrapolating.
        float lean, roll, hipsX;
    } cases[] = {{-1, 40, -0.1f}, {0, 0, 0}, {1, -40, 0.1f}, {0.5f, -20, 0.05f}, {-0.25f, 10, -0.025f}, {3, -40, 0.1f}};
    for (const Case& c : cases) {
        // The values stand in the order of the parameters: lean first, then speed, which this tree
        // does not use.
        float params[2] = {c.lean, 0};
        BonePose p;
        set->Sample(base, 0, params, p);
        EXPECT_NEAR(SpineRoll(p), c.roll, 0.5f) << "lean " << c.lean;
        EXPECT_NEAR(p.hipsOffset.x, c.hipsX, 1e-4f) << "lean " << c.lean;
    }
}

TEST(AnimationSet, ClipLoopsAndEasesBetweenKeys) {
    std::string error;
    auto set = AnimationSet::Parse(Doc(kSet), error);
    ASSERT_TRUE(set) << error;
    const int clip = set->Layers()[1].motion;
    auto knee = [&](float t) {
        BonePose p;
        // A clip depends on time alone, so no parameters are passed.
        set->Sample(clip, t, nullptr, p);
        return Quaternion::Angle(Quaternion::Identity(), p.rotation[size_t(HumanBone::LeftLowerLeg)]);
    };
    EXPECT_NEAR(knee(0), 0, 0.1f);
    EXPECT_NEAR(knee(1), 90, 0.1f);
    EXPECT_NEAR(knee(0.5f), 45, 0.5f);   // half-way by the eased curve too
    // A straight blend would give exactly 22.5 degrees here, so anything below it shows the
    // easing.
    EXPECT_LT(knee(0.25f), 45 * 0.5f);   // eased: slower out of the key
    // The keys span 2 s, so both 3 and -1 wrap round to 1, where the knee is bent by 90.
    EXPECT_NEAR(knee(3), 90, 0.1f);      // looped
    EXPECT_NEAR(knee(-1), 90, 0.1f);
}

TEST(AnimationSet, MalformedDescriptionsAreRefusedWithTheReason) {
    struct Case {
        const char* json;
        // Only a fragment of the message, so its wording can change around it. The last case also
        // has no layers, so it relies on parameters being checked before layers.
        const char* reason;
    } cases[] = {
        {R"([1, 2])", "JSON object"},
        {R"({"poses": {}})", "at least one layer"},
        {R"({"poses": {"a": {"Tail": [0, 0, 0]}}, "layers": [{"motion": "a"}]})", "no human bone"},
        {R"({"poses": {"a": {"Spine": [0, 0]}}, "layers": [{"motion": "a"}]})", "expected [x, y, z]"},
        {R"({"poses": {"a": {}}, "layers": [{"motion": "b"}]})", "neither a pose nor a clip"},
        {R"({"poses": {"a": {}}, "clips": {"c": {"keys": [[1, "a"], [0.5, "a"]]}}, "layers": [{"motion": "c"}]})", "times rising"},
        {R"({"poses": {"a": {}}, "layers": [{"motion": {"x": "nope", "children": [[0, "a"]]}}]})", "names its parameters"},
        {R"({"poses": {"a": {}}, "layers": [{"motion": "a", "bones": ["Wing"]}]})", "unknown bone"},
        {R"({"parameters": {"p": "x"}, "layers": []})", "expected a number"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(AnimationSet::Parse(Doc(c.json), error)) << c.json;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.json << " -> " << error;
    }
}

TEST(BonePose, MaskedBlendAndAdditiveLayersTouchOnlyTheirBones) {
    BonePose base, over;
    base.rotation[size_t(HumanBone::Head)] = Quaternion::Euler(0, 30, 0);
    over.rotation[size_t(HumanBone::Head)] = Quaternion::Euler(0, 90, 0);
    over.rotation[size_t(HumanBone::Spine)] = Quaternion::Euler(20, 0, 0);
    // The braces clear the whole mask to false, so bones have to be switched on one by one.
    std::array<bool, kHumanBoneCount> headOnly{};
    headOnly[size_t(HumanBone::Head)] = true;

    BonePose blended = base;
    // Half-way from 30 to 90 is 60. The spine differs in the upper pose too, but lies outside the
    // mask and keeps its identity rotation.
    blended.BlendTowards(over, 0.5f, headOnly);
    EXPECT_NEAR(blended.rotation[size_t(HumanBone::Head)].EulerAngles().y, 60, 0.1f);
    EXPECT_EQ(blended.rotation[size_t(HumanBone::Spine)], Quaternion::Identity());

    BonePose added = base;
    // Unlike the blend, this keeps the full base turn and adds the weighted one to it, so the same
    // inputs give 75 instead of 60.
    added.AddOnTop(over, 0.5f, headOnly);
    EXPECT_NEAR(added.rotation[size_t(HumanBone::Head)].EulerAngles().y, 75, 0.1f);  // 30 + half of 90
    EXPECT_EQ(added.rotation[size_t(HumanBone::Spine)], Quaternion::Identity());
}

}  // namespace
}  // namespace rl
