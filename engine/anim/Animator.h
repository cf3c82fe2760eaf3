#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationSet.h"
#include "engine/anim/BonePose.h"
#include "engine/anim/HumanBone.h"
#include "engine/core/Component.h"

namespace rl {

class Animator;

// A component on an animated object that sets inverse-kinematics goals: the animator calls it once
// per frame, after posing the bones and before solving, with every goal weight back at 0.
class IkListener {
public:
    virtual ~IkListener() = default;
    virtual void OnInverseKinematics(Animator& animator) = 0;
};

// Poses a humanoid rig from an animation set: each frame (in the animation pass, after the per-frame
// calls and before the late ones) it plays the layers with their weights at the playback speed,
// writes the bones' local rotations, lets the IkListeners on its object set goals, and solves
// look-at, feet and hands. Bones are the descendants named as HumanBone names.
class Animator : public Component {
    RL_COMPONENT(Animator)
public:
    AssetPath animationSet;
    float speed = 1;  // playback speed of every clip

    static void Describe(FieldTable<Animator>& f);

    void OnEnable() override;
    void OnDisable() override;

    // Uses this set instead of the file (tests, generated rigs).
    void SetAnimationSet(std::shared_ptr<const AnimationSet> set);
    const AnimationSet* Set();

    // Parameters: unknown names are ignored (read as 0) with one warning per name.
    void SetFloat(const std::string& name, float value);
    float GetFloat(const std::string& name);
    int LayerCount();
    void SetLayerWeight(int layer, float weight);
    float GetLayerWeight(int layer);

    // Goals, valid for the inverse-kinematics pass of the current frame.
    void SetIkPosition(IkGoal goal, const Vector3& worldPosition);
    void SetIkRotation(IkGoal goal, const Quaternion& worldRotation);
    void SetIkPositionWeight(IkGoal goal, float weight);
    void SetIkRotationWeight(IkGoal goal, float weight);
    float GetIkPositionWeight(IkGoal goal) const { return goals_[size_t(goal)].positionWeight; }
    void SetLookAtPosition(const Vector3& worldPosition) { lookAt_ = worldPosition; }
    void SetLookAtWeight(float weight, float bodyWeight = 0.2f, float headWeight = 1.0f, float clampWeight = 0.5f);
    float GetLookAtWeight() const { return lookWeight_; }

    // The rig's bone, or nullptr when the rig lacks it. A rig posed on demand is posed first.
    Transform* BoneTransform(HumanBone bone);

    // The whole frame's work; the animation pass calls it.
    void Evaluate(float dt);
    // The clock alone (poses on demand): the pose is made when a bone is next read.
    void Advance(float dt);
    double PlaybackTime() const { return time_; }

private:
    struct Goal {
        Vector3 position;
        Quaternion rotation;
        float positionWeight = 0, rotationWeight = 0;
    };
    bool Bind();
    int Param(const std::string& name);
    Transform* Bone(HumanBone bone);
    void Pose();

    std::shared_ptr<const AnimationSet> set_;
    bool loaded_ = false;
    bool bound_ = false;
    std::array<Ref<SceneObject>, kHumanBoneCount> bones_;
    std::array<Quaternion, kHumanBoneCount> rest_{};
    Vector3 restHips_;
    std::vector<float> params_;
    std::vector<float> layerWeights_;
    std::vector<std::string> warned_;
    std::array<Goal, kIkGoalCount> goals_{};
    Vector3 lookAt_;
    float lookWeight_ = 0, lookBody_ = 0.2f, lookHead_ = 1, lookClamp_ = 0.5f;
    double time_ = 0;
    bool stale_ = false;  // advanced since the rig was last posed
    bool posing_ = false;
    BonePose pose_, layerPose_;
};

}  // namespace rl
