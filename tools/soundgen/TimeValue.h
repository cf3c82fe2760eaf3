#pragma once
#include <utility>
#include <vector>

namespace soundgen {

// A number that may change over time: one value, or breakpoints (seconds, value) joined linearly
// or geometrically, held flat before the first and after the last.
struct TimeValue {
    std::vector<std::pair<double, double>> points{{0.0, 0.0}};
    bool exponential = false;

    static TimeValue Constant(double v) { return TimeValue{{{0.0, v}}, false}; }
    bool IsConstant() const { return points.size() == 1; }
    double First() const { return points.front().second; }
    double At(double t) const;
    void Scale(double k);
};

}  // namespace soundgen
