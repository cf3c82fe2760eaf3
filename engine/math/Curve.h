#pragma once
#include <cstddef>
#include <vector>

namespace rl {

// A curve of Hermite keys; the end values hold outside the key range.
struct Curve {
    struct Key {
        float time = 0, value = 0, inSlope = 0, outSlope = 0;
        bool operator==(const Key&) const = default;
    };
    std::vector<Key> keys;

    Curve() = default;
    Curve(std::vector<Key> k) : keys(std::move(k)) {}
    bool operator==(const Curve&) const = default;

    float Evaluate(float t) const;
    // Straight line from (t0, v0) to (t1, v1), slopes matching.
    static Curve Linear(float t0, float v0, float t1, float v1);
};

}  // namespace rl
