#pragma once
#include <array>

#include "engine/anim/HumanBone.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace rl {

// One pose of a humanoid: every bone's turn away from its rest rotation (in the bone's parent
// frame) and the hips' shift from their rest position.
struct BonePose {
    std::array<Quaternion, kHumanBoneCount> rotation{};
    Vector3 hipsOffset;

    BonePose() { rotation.fill(Quaternion::Identity()); }

    // Starts a weighted sum (all zero).
    void ClearForSum();
    // Adds weight w of p into a running weighted sum (normalise with Finish afterwards).
    void Accumulate(const BonePose& p, float w);
    void Finish();
    // Moves this pose towards p by t (0 keeps it, 1 gives p); bones outside mask stay as they are.
    // Adds t of p's turns and shift on top of this pose, on the bones in mask.
    void AddOnTop(const BonePose& p, float t, const std::array<bool, kHumanBoneCount>& mask);
    void BlendTowards(const BonePose& p, float t, const std::array<bool, kHumanBoneCount>& mask);
};

}  // namespace rl
