#include "tools/trackbuilder/CheckpointTimes.h"

#include <algorithm>
#include <cmath>

namespace trackbuilder {

RiderPace RiderPace::FromJson(const rl::Json& j) {
    RiderPace p;
    p.topSpeed = j.value("topSpeed", p.topSpeed);
    p.cornering = j.value("cornering", p.cornering);
    p.accelerate = j.value("accelerate", p.accelerate);
    p.brake = j.value("brake", p.brake);
    p.share = j.value("share", p.share);
    return p;
}

namespace {

// Speed at every sample of a flying lap: what the bend allows, then what accelerating out of the
// bend before and braking into the bend after allow.
std::vector<float> FlyingSpeeds(const CentreLine& line, const RiderPace& pace) {
    const auto& s = line.Samples();
    const size_t n = s.size();
    const float step = line.Length() / float(n);
    // A rider takes a line through the bend, not the painted centre: curvature averaged over 30 m.
    const int half = std::max(1, int(std::lround(15.0f / step)));
    std::vector<float> v(n);
    for (size_t i = 0; i < n; ++i) {
        float sum = 0;
        for (int j = -half; j <= half; ++j) sum += s[(i + 2 * n + size_t(j)) % n].curvature;
        const float kappa = std::fabs(sum) / float(2 * half + 1);
        v[i] = kappa > 1e-5f ? std::min(pace.topSpeed, std::sqrt(pace.cornering / kappa)) : pace.topSpeed;
    }
    // Two turns round the loop so the limits carry across the start.
    for (size_t k = 1; k < 2 * n; ++k) {
        const size_t i = k % n, prev = (k - 1) % n;
        v[i] = std::min(v[i], std::sqrt(v[prev] * v[prev] + 2 * pace.accelerate * step));
    }
    for (size_t k = 2 * n; k-- > 1;) {
        const size_t i = (k - 1) % n, next = k % n;
        v[i] = std::min(v[i], std::sqrt(v[next] * v[next] + 2 * pace.brake * step));
    }
    for (float& x : v) x *= pace.share;
    return v;
}

}  // namespace

CheckpointTimes CheckpointTimes::For(const CentreLine& line, const std::vector<float>& checkpoints, float grid,
                                     const RiderPace& pace) {
    CheckpointTimes out;
    const std::vector<float> v = FlyingSpeeds(line, pace);
    const size_t n = v.size();
    const float L = line.Length(), step = L / float(n);
    auto speedAt = [&](float d) {
        const float w = d - std::floor(d / L) * L;
        return std::max(0.5f, v[std::min(n - 1, size_t(w / step))]);
    };
    // Seconds to ride from lap distance a to b (b > a), flying, or from a standstill at `from`.
    auto ride = [&](float a, float b, const float* standing) {
        float t = 0;
        for (float d = a; d < b; d += step) {
            const float piece = std::min(step, b - d);
            float speed = speedAt(d + 0.5f * piece);
            if (standing) speed = std::min(speed, pace.share * std::sqrt(2 * pace.accelerate * (d + 0.5f * piece - *standing)));
            t += piece / std::max(0.5f, speed);
        }
        return t;
    };
    out.lap = ride(0, L, nullptr);
    if (checkpoints.empty()) return out;
    std::vector<float> at;
    for (float f : checkpoints) at.push_back(f * L);
    out.start = std::ceil(ride(grid, at.front(), &grid));
    for (size_t k = 0; k < at.size(); ++k) {
        const float to = k + 1 < at.size() ? at[k + 1] : at.front() + L;
        out.added.push_back(std::ceil(ride(at[k], to, nullptr)));
    }
    return out;
}

}  // namespace trackbuilder
