/*
 * Blends humanoid poses bone by bone. A weighted mix runs as ClearForSum, one Accumulate per pose,
 * then Finish, because the running sums are not unit quaternions. AddOnTop and BlendTowards
 * instead change a finished pose, and only on masked bones.
 */
#include "engine/anim/BonePose.h"

#include <algorithm>

namespace rl {

void BonePose::ClearForSum() {
    rotation.fill(Quaternion{0, 0, 0, 0});
    hipsOffset = {};
}

void BonePose::Accumulate(const BonePose& p, float w) {
    for (int i = 0; i < kHumanBoneCount; ++i) {
        Quaternion& a = rotation[size_t(i)];
        Quaternion b = p.rotation[size_t(i)];
        // Same hemisphere as the sum so far, or opposite turns would cancel out.
        float s = Quaternion::Dot(a, b) < 0 ? -w : w;
        // The first pose meets an all-zero sum, so its dot is 0 and it keeps its sign.
        a = {a.x + b.x * s, a.y + b.y * s, a.z + b.z * s, a.w + b.w * s};
    }
    // Finish leaves this shift alone, so it is a true average only when the weights sum to 1.
    hipsOffset = hipsOffset + p.hipsOffset * w;
}

void BonePose::Finish() {
    for (Quaternion& q : rotation) q = q.Normalized();
}

void BonePose::AddOnTop(const BonePose& p, float t, const std::array<bool, kHumanBoneCount>& mask) {
    if (t <= 0) return;
    for (int i = 0; i < kHumanBoneCount; ++i)
        if (mask[size_t(i)])
            rotation[size_t(i)] = rotation[size_t(i)] * Quaternion::Slerp(Quaternion::Identity(), p.rotation[size_t(i)], t);
    // Index 0 is Hips, the one bone with a shift.
    if (mask[0]) hipsOffset = hipsOffset + p.hipsOffset * std::min(t, 1.0f);
}

void BonePose::BlendTowards(const BonePose& p, float t, const std::array<bool, kHumanBoneCount>& mask) {
    if (t <= 0) return;
    for (int i = 0; i < kHumanBoneCount; ++i)
        if (mask[size_t(i)]) rotation[size_t(i)] = Quaternion::Slerp(rotation[size_t(i)], p.rotation[size_t(i)], t);
    if (mask[0]) hipsOffset = Vector3::Lerp(hipsOffset, p.hipsOffset, t);
}

}  // namespace rl
