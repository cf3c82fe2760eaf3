#pragma once
#include <vector>

#include "engine/core/World.h"

namespace rl {

class Animator;

// The animation pass of one World: after the per-frame calls, schedules and routines, before the
// late calls, every enabled animator on an active object poses its rig and solves its goals.
class AnimationSystem : public WorldSystem {
public:
    static AnimationSystem& For(World& world);

    // When nothing is drawn (headless runs) the pass only keeps the animators' clocks: a rig is posed
    // when code reads one of its bones (Animator::BoneTransform), as of that moment.
    bool posesOnDemand = false;

    void AfterUpdates(World& world) override;
    void Add(Animator& a);
    void Remove(Animator& a);
    size_t Count() const { return animators_.size(); }

private:
    std::vector<Animator*> animators_;
};

}  // namespace rl
