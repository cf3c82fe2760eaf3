/*
 * Maps humanoid bones to their names and parents through two tables indexed by the enum's value.
 */
#include "engine/anim/HumanBone.h"

namespace rl {

namespace {
// Entries follow the order of HumanBone; a bone added or moved there needs the same change in both
// tables.
constexpr const char* kNames[kHumanBoneCount] = {
    "Hips",         "Spine",         "Chest",        "Neck",         "Head",          "LeftUpperArm",
    "LeftLowerArm", "LeftHand",      "RightUpperArm", "RightLowerArm", "RightHand",   "LeftUpperLeg",
    "LeftLowerLeg", "LeftFoot",      "RightUpperLeg", "RightLowerLeg", "RightFoot",
};
// Hips is its own parent, so a walk up the chain has to stop at Hips.
constexpr HumanBone kParents[kHumanBoneCount] = {
    HumanBone::Hips,          HumanBone::Hips,          HumanBone::Spine,        HumanBone::Chest,
    HumanBone::Neck,          HumanBone::Chest,         HumanBone::LeftUpperArm, HumanBone::LeftLowerArm,
    HumanBone::Chest,         HumanBone::RightUpperArm, HumanBone::RightLowerArm, HumanBone::Hips,
    HumanBone::LeftUpperLeg,  HumanBone::LeftLowerLeg,  HumanBone::Hips,         HumanBone::RightUpperLeg,
    HumanBone::RightLowerLeg,
};
}  // namespace

const char* HumanBoneName(HumanBone bone) {
    int i = int(bone);
    return i >= 0 && i < kHumanBoneCount ? kNames[i] : "";
}

// The match is exact, including case: "hips" gives -1.
int HumanBoneIndex(const std::string& name) {
    for (int i = 0; i < kHumanBoneCount; ++i)
        if (name == kNames[i]) return i;
    return -1;
}

// An out-of-range value also yields Hips.
HumanBone HumanBoneParent(HumanBone bone) {
    int i = int(bone);
    return i >= 0 && i < kHumanBoneCount ? kParents[i] : HumanBone::Hips;
}

}  // namespace rl
