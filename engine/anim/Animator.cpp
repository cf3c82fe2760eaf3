#include "engine/anim/Animator.h"

#include <algorithm>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/LimbSolver.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace rl {

void Animator::Describe(FieldTable<Animator>& f) {
    f.Add("animationSet", &Animator::animationSet).Add("speed", &Animator::speed);
}

void Animator::OnEnable() { AnimationSystem::For(GetWorld()).Add(*this); }

void Animator::OnDisable() {
    if (auto* s = GetWorld().Service<AnimationSystem>()) s->Remove(*this);
}

void Animator::SetAnimationSet(std::shared_ptr<const AnimationSet> set) {
    set_ = std::move(set);
    loaded_ = true;
    params_.clear();
    layerWeights_.clear();
    if (!set_) return;
    params_ = set_->ParameterDefaults();
    for (const auto& l : set_->Layers()) layerWeights_.push_back(l.weight);
}

const AnimationSet* Animator::Set() {
    if (!loaded_) SetAnimationSet(animationSet.Empty() ? nullptr : AnimationSet::Load(animationSet));
    return set_.get();
}

int Animator::Param(const std::string& name) {
    const AnimationSet* s = Set();
    int i = s ? s->ParameterIndex(name) : -1;
    if (i < 0 && std::find(warned_.begin(), warned_.end(), name) == warned_.end()) {
        warned_.push_back(name);
        Log::Warning(Str("Animator on \"", Name(), "\" has no parameter \"", name, "\""));
    }
    return i;
}

void Animator::SetFloat(const std::string& name, float value) {
    int i = Param(name);
    if (i >= 0) params_[size_t(i)] = value;
}

float Animator::GetFloat(const std::string& name) {
    int i = Param(name);
    return i >= 0 ? params_[size_t(i)] : 0.0f;
}

int Animator::LayerCount() {
    Set();
    return int(layerWeights_.size());
}

void Animator::SetLayerWeight(int layer, float weight) {
    Set();
    // The base layer always plays in full.
    if (layer > 0 && layer < int(layerWeights_.size())) layerWeights_[size_t(layer)] = std::clamp(weight, 0.0f, 1.0f);
}

float Animator::GetLayerWeight(int layer) {
    Set();
    return layer >= 0 && layer < int(layerWeights_.size()) ? layerWeights_[size_t(layer)] : 0.0f;
}

void Animator::SetIkPosition(IkGoal goal, const Vector3& p) { goals_[size_t(goal)].position = p; }
void Animator::SetIkRotation(IkGoal goal, const Quaternion& q) { goals_[size_t(goal)].rotation = q; }
void Animator::SetIkPositionWeight(IkGoal goal, float w) { goals_[size_t(goal)].positionWeight = std::clamp(w, 0.0f, 1.0f); }
void Animator::SetIkRotationWeight(IkGoal goal, float w) { goals_[size_t(goal)].rotationWeight = std::clamp(w, 0.0f, 1.0f); }

void Animator::SetLookAtWeight(float weight, float bodyWeight, float headWeight, float clampWeight) {
    lookWeight_ = std::clamp(weight, 0.0f, 1.0f);
    lookBody_ = bodyWeight;
    lookHead_ = headWeight;
    lookClamp_ = clampWeight;
}

Transform* Animator::BoneTransform(HumanBone bone) {
    if (stale_ && !posing_) Pose();
    return Bone(bone);
}

Transform* Animator::Bone(HumanBone bone) {
    if (!bound_) Bind();
    SceneObject* o = bones_[size_t(bone)].Get();
    return o ? &o->transform : nullptr;
}

bool Animator::Bind() {
    bound_ = true;
    std::vector<Transform*> stack{&GetTransform()};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        int i = HumanBoneIndex(t->Object().Name());
        if (i >= 0 && !bones_[size_t(i)]) {
            bones_[size_t(i)] = &t->Object();
            rest_[size_t(i)] = t->LocalRotation();
            if (i == 0) restHips_ = t->LocalPosition();
        }
        for (Transform* c : t->Children()) stack.push_back(c);
    }
    if (!bones_[0]) Log::Warning(Str("Animator on \"", Name(), "\" finds no \"Hips\" bone below it"));
    return bool(bones_[0]);
}

void Animator::Evaluate(float dt) {
    time_ += double(dt) * double(speed);
    Pose();
}

void Animator::Advance(float dt) {
    time_ += double(dt) * double(speed);
    stale_ = true;
}

void Animator::Pose() {
    stale_ = false;
    posing_ = true;
    const AnimationSet* s = Set();
    if (!bound_) Bind();
    if (s) {
        const auto& layers = s->Layers();
        const float t = float(time_);
        s->Sample(layers[0].motion, t, params_.data(), pose_);
        for (size_t i = 1; i < layers.size(); ++i) {
            if (layerWeights_[i] <= 0) continue;
            s->Sample(layers[i].motion, t, params_.data(), layerPose_);
            if (layers[i].additive) pose_.AddOnTop(layerPose_, layerWeights_[i], layers[i].mask);
            else pose_.BlendTowards(layerPose_, layerWeights_[i], layers[i].mask);
        }
        for (int i = 0; i < kHumanBoneCount; ++i)
            if (SceneObject* b = bones_[size_t(i)].Get()) b->transform.SetLocalRotation(rest_[size_t(i)] * pose_.rotation[size_t(i)]);
        if (SceneObject* hips = bones_[0].Get()) hips->transform.SetLocalPosition(restHips_ + pose_.hipsOffset);
    }

    // Goals last only for the frame that set them.
    for (Goal& g : goals_) g.positionWeight = g.rotationWeight = 0;
    lookWeight_ = 0;
    for (const auto& c : Object().Components())
        if (c->IsActiveAndEnabled())
            if (auto* l = dynamic_cast<IkListener*>(c.get())) l->OnInverseKinematics(*this);

    auto bone = [&](HumanBone b) { return Bone(b); };
    if (lookWeight_ > 0)
        if (Transform* head = bone(HumanBone::Head)) {
            Transform* body = bone(HumanBone::Chest);
            if (!body) body = bone(HumanBone::Spine);
            LimbSolver::LookAt(body, *head, lookAt_, lookWeight_, lookBody_, lookHead_, lookClamp_);
        }
    struct Limb {
        IkGoal goal;
        HumanBone upper, lower, end;
        bool arm;
    };
    static constexpr Limb limbs[] = {
        {IkGoal::LeftFoot, HumanBone::LeftUpperLeg, HumanBone::LeftLowerLeg, HumanBone::LeftFoot, false},
        {IkGoal::RightFoot, HumanBone::RightUpperLeg, HumanBone::RightLowerLeg, HumanBone::RightFoot, false},
        {IkGoal::LeftHand, HumanBone::LeftUpperArm, HumanBone::LeftLowerArm, HumanBone::LeftHand, true},
        {IkGoal::RightHand, HumanBone::RightUpperArm, HumanBone::RightLowerArm, HumanBone::RightHand, true},
    };
    for (const Limb& l : limbs) {
        const Goal& g = goals_[size_t(l.goal)];
        if (g.positionWeight <= 0 && g.rotationWeight <= 0) continue;
        Transform *u = bone(l.upper), *m = bone(l.lower), *e = bone(l.end);
        if (!u || !m || !e) continue;
        // A straight limb bends as a body does: elbows back and down, knees forward.
        Transform* root = bone(HumanBone::Hips);
        Quaternion r = root ? root->Rotation() : GetTransform().Rotation();
        Vector3 hint = l.arm ? r * Vector3{0, -1, -1} : r * Vector3::Forward();
        LimbSolver::TwoBone(*u, *m, *e, g.position, g.rotation, g.positionWeight, g.rotationWeight, hint);
    }
    posing_ = false;
}

}  // namespace rl
