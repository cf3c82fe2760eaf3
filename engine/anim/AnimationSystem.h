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

    void AfterUpdates(World& world) override;
    void Add(Animator& a);
    void Remove(Animator& a);
    size_t Count() const { return animators_.size(); }

private:
    std::vector<Animator*> animators_;
};

}  // namespace rl
