#pragma once
#include <cmath>
#include <cstring>
#include <functional>
#include <initializer_list>

#include "engine/math/Vector3.h"

namespace rl {

// Cheap fingerprint of a collider's shape fields, compared every step to spot edits.
inline size_t HashFloats(std::initializer_list<float> values) {
    size_t h = 1469598103934665603ull;
    for (float v : values) {
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        h = (h ^ bits) * 1099511628211ull;
    }
    return h;
}

inline Vector3 AbsScale(const Vector3& v, const Vector3& scale) {
    return {std::fabs(v.x * scale.x), std::fabs(v.y * scale.y), std::fabs(v.z * scale.z)};
}

inline float MaxAbs(const Vector3& v) { return std::fmax(std::fabs(v.x), std::fmax(std::fabs(v.y), std::fabs(v.z))); }

}  // namespace rl
