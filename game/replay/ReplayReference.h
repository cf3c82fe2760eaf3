#pragma once
#include <cstddef>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace Pelotan {

// The exact poses of a recording, kept only when asked (the headless runner's --replay check), and
// how far the replayed bodies strayed from them: largest position and rotation error seen.
class ReplayReference {
public:
    struct Pose {
        rl::Vector3 position;
        rl::Quaternion rotation;
    };

    explicit ReplayReference(size_t maxBytes = size_t(256) << 20) : maxBytes_(maxBytes) {}

    void Resize(size_t racers) { poses_.resize(racers); }
    void Add(size_t racer, const rl::Vector3& p, const rl::Quaternion& q);
    // Compares a body's pose with the recorded frame; frames never kept are not compared.
    void Compare(size_t racer, int frame, const rl::Vector3& p, const rl::Quaternion& q);

    float MaxPositionError() const { return maxPosition_; }
    float MaxRotationError() const { return maxRotation_; }  // degrees
    size_t Compared() const { return compared_; }
    bool Truncated() const { return truncated_; }

private:
    std::vector<std::vector<Pose>> poses_;
    size_t maxBytes_;
    size_t bytes_ = 0;
    bool truncated_ = false;
    float maxPosition_ = 0, maxRotation_ = 0;
    size_t compared_ = 0;
};

}  // namespace Pelotan
