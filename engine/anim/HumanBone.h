#pragma once
#include <string>

namespace rl {

// The named bones of a humanoid rig. An animated object finds its bones among its descendants by
// these names ("Hips", "LeftUpperArm", ...).
enum class HumanBone : int {
    Hips,
    Spine,
    Chest,
    Neck,
    Head,
    LeftUpperArm,
    LeftLowerArm,
    LeftHand,
    RightUpperArm,
    RightLowerArm,
    RightHand,
    LeftUpperLeg,
    LeftLowerLeg,
    LeftFoot,
    RightUpperLeg,
    RightLowerLeg,
    RightFoot,
};
constexpr int kHumanBoneCount = 17;

const char* HumanBoneName(HumanBone bone);
// -1 for a name that is no human bone.
int HumanBoneIndex(const std::string& name);
// The bone a bone hangs from in a standard rig (Hips for Hips itself).
HumanBone HumanBoneParent(HumanBone bone);

// The ends of the limbs that inverse kinematics can pin.
enum class IkGoal : int { LeftHand, RightHand, LeftFoot, RightFoot };
constexpr int kIkGoalCount = 4;

}  // namespace rl
