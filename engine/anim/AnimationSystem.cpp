#include "engine/anim/AnimationSystem.h"

#include <algorithm>

#include "engine/anim/Animator.h"

namespace rl {

AnimationSystem& AnimationSystem::For(World& world) {
    if (auto* s = world.Service<AnimationSystem>()) return *s;
    return *world.AddService(std::make_unique<AnimationSystem>());
}

void AnimationSystem::AfterUpdates(World& world) {
    const float dt = world.time.frameDelta;
    // By index: a listener may enable or disable animators while the pass runs.
    for (size_t i = 0; i < animators_.size(); ++i) {
        Animator* a = animators_[i];
        if (!a->IsActiveAndEnabled()) continue;
        if (posesOnDemand) a->Advance(dt);
        else a->Evaluate(dt);
    }
}

void AnimationSystem::Add(Animator& a) {
    if (std::find(animators_.begin(), animators_.end(), &a) == animators_.end()) animators_.push_back(&a);
}

void AnimationSystem::Remove(Animator& a) { std::erase(animators_, &a); }

}  // namespace rl
