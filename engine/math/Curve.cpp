/*
 * Evaluates a curve by finding the two keys around t and blending them with the cubic Hermite
 * weights; keys must be in ascending time order.
 */
#include "engine/math/Curve.h"

namespace rl {

float Curve::Evaluate(float t) const {
    if (keys.empty()) return 0.0f;
    if (keys.size() == 1 || t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    size_t i = 1;
    while (i < keys.size() && keys[i].time < t) ++i;
    const Key& k0 = keys[i - 1];
    const Key& k1 = keys[i];
    float h = k1.time - k0.time;
    if (h <= 0.0f) return k1.value;
    float s = (t - k0.time) / h;
    float s2 = s * s, s3 = s2 * s;
    // Slopes are per unit of time, so h scales them to the segment. Halfway, the values weigh 0.5
    // each and the slopes h / 8 and -h / 8.
    return (2 * s3 - 3 * s2 + 1) * k0.value + (s3 - 2 * s2 + s) * h * k0.outSlope + (-2 * s3 + 3 * s2) * k1.value +
           (s3 - s2) * h * k1.inSlope;
}

Curve Curve::Linear(float t0, float v0, float t1, float v1) {
    float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return Curve({{t0, v0, 0, slope}, {t1, v1, slope, 0}});
}

}  // namespace rl
