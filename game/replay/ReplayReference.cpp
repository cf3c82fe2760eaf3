/*
 * Keeps exact poses per racer and measures a replay against them. Add appends, so a pose's index
 * serves as its frame number when Compare and CompareGauges look it up. Resize has to come first,
 * since racers beyond that size are ignored.
 */
#include "game/replay/ReplayReference.h"

#include <algorithm>
#include <cmath>

namespace Pelotan {

void ReplayReference::Add(size_t racer, const rl::Vector3& p, const rl::Quaternion& q, float speed, float engineRpm, int gear) {
    if (racer >= poses_.size()) return;
    // Past the limit poses are dropped and only flagged; the comparisons skip those frames.
    if (bytes_ + sizeof(Pose) > maxBytes_) {
        truncated_ = true;
        return;
    }
    bytes_ += sizeof(Pose);
    poses_[racer].push_back({p, q.Normalized(), speed, engineRpm, gear});
}

void ReplayReference::Compare(size_t racer, int frame, const rl::Vector3& p, const rl::Quaternion& q) {
    if (racer >= poses_.size() || frame < 0 || size_t(frame) >= poses_[racer].size()) return;
    const Pose& truth = poses_[racer][size_t(frame)];
    maxPosition_ = std::max(maxPosition_, (p - truth.position).Magnitude());
    // The angle of the turn between the two, from its vector part (exact for small angles).
    rl::Quaternion a = q.Normalized(), b = truth.rotation;
    rl::Quaternion d = rl::Quaternion(-a.x, -a.y, -a.z, a.w) * b;
    double v = std::sqrt(double(d.x) * d.x + double(d.y) * d.y + double(d.z) * d.z);
    // The absolute value of w makes q and -q give the same angle. With v = 0.5 and w = -0.866 the
    // half angle is 30 degrees, the result 60.
    double angle = 2.0 * std::atan2(v, std::fabs(double(d.w))) * 180.0 / 3.14159265358979;
    maxRotation_ = std::max(maxRotation_, float(angle));
    ++compared_;
}

void ReplayReference::CompareGauges(size_t racer, int frame, float speed, float engineRpm, int gear) {
    if (racer >= poses_.size() || frame < 0 || size_t(frame) >= poses_[racer].size()) return;
    const Pose& truth = poses_[racer][size_t(frame)];
    maxSpeed_ = std::max(maxSpeed_, std::fabs(speed - truth.speed));
    rpmErrorSum_ += std::fabs(double(engineRpm) - double(truth.engineRpm));
    rpmSum_ += std::fabs(double(truth.engineRpm));
    gearsMatched_ += gear == truth.gear;
    ++gaugesCompared_;
}

}  // namespace Pelotan
