/*
 * Evaluates a breakpoint curve by finding the first point later than t; points must not be empty.
 */
#include "tools/soundgen/TimeValue.h"

#include <cmath>

namespace soundgen {

double TimeValue::At(double t) const {
    if (t <= points.front().first) return points.front().second;
    for (size_t i = 1; i < points.size(); ++i) {
        const auto& [t1, v1] = points[i];
        if (t < t1) {
            const auto& [t0, v0] = points[i - 1];
            double u = (t - t0) / (t1 - t0);
            // A ratio needs both ends positive, otherwise the segment is linear. Halfway from 100
            // to 400 this gives 200, not 250.
            if (exponential && v0 > 0 && v1 > 0) return v0 * std::pow(v1 / v0, u);
            return v0 + (v1 - v0) * u;
        }
    }
    return points.back().second;
}

void TimeValue::Scale(double k) {
    for (auto& p : points) p.second *= k;
}

}  // namespace soundgen
