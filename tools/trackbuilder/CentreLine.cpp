/*
 * Turns control points into a closed line of evenly spaced samples, then answers queries by lap
 * distance or by position. The constructor does the heavy work once: it traces a dense curve,
 * measures it, resamples position, width and bank, and derives directions and curvature from
 * neighbouring samples. At and DistanceTo only read the result, joining the last sample to the
 * first. At needs at least one sample, so the loop must be no shorter than the step.
 */
#include "tools/trackbuilder/CentreLine.h"

#include <cmath>

#include "engine/math/Quaternion.h"

namespace trackbuilder {

namespace {
struct Raw {
    Vector3 p;
    float bank, width;
};

// Gives p1 at t = 0 and p2 at t = 1, so neighbouring segments meet at the control points; p0 and
// p3 only shape the slope.
float CatmullRom(float p0, float p1, float p2, float p3, float t) {
    float t2 = t * t, t3 = t2 * t;
    return 0.5f * (2 * p1 + (-p0 + p2) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t2 + (-p0 + 3 * p1 - 3 * p2 + p3) * t3);
}
}  // namespace

CentreLine::CentreLine(const TrackDescription& d, float step) : step_(step) {
    const auto& cp = d.points;
    const size_t n = cp.size();
    // Wraps in signed arithmetic, so index -1 gives the last point and n the first, which closes
    // the loop.
    auto get = [&](long i) -> const ControlPoint& { return cp[size_t((i % long(n) + long(n)) % long(n))]; };

    // Dense polyline first.
    std::vector<Raw> dense;
    const int perSegment = 40;
    for (size_t i = 0; i < n; ++i) {
        const ControlPoint &a = get(long(i) - 1), &b = get(long(i)), &c = get(long(i) + 1), &e = get(long(i) + 2);
        for (int k = 0; k < perSegment; ++k) {
            float t = float(k) / perSegment;
            Raw r;
            r.p = {CatmullRom(a.x, b.x, c.x, e.x, t), CatmullRom(a.y, b.y, c.y, e.y, t), CatmullRom(a.z, b.z, c.z, e.z, t)};
            r.bank = CatmullRom(a.bank, b.bank, c.bank, e.bank, t);
            // A point without its own width takes the track's before blending, so the curve never
            // runs towards 0.
            auto w = [&](const ControlPoint& q) { return q.width > 0 ? q.width : d.width; };
            r.width = CatmullRom(w(a), w(b), w(c), w(e), t);
            dense.push_back(r);
        }
    }
    // cum[i] is the distance to dense point i; the extra last entry includes the closing piece
    // back to the first point.
    std::vector<float> cum(dense.size() + 1, 0.0f);
    for (size_t i = 0; i < dense.size(); ++i)
        cum[i + 1] = cum[i] + Vector3::Distance(dense[i].p, dense[(i + 1) % dense.size()].p);
    length_ = cum.back();

    // Even resampling.
    size_t count = size_t(std::floor(length_ / step_));
    samples_.resize(count);
    // s only grows, so j never has to move back and the resampling is a single sweep.
    size_t j = 0;
    for (size_t i = 0; i < count; ++i) {
        float s = float(i) * length_ / float(count);
        while (j + 1 < cum.size() && cum[j + 1] < s) ++j;
        float seg = cum[j + 1] - cum[j];
        float t = seg > 0 ? (s - cum[j]) / seg : 0;
        const Raw& a = dense[j];
        const Raw& b = dense[(j + 1) % dense.size()];
        CentreSample& out = samples_[i];
        out.distance = s;
        out.position = Vector3::Lerp(a.p, b.p, t);
        out.width = a.width + (b.width - a.width) * t;
        out.right = Vector3{a.bank + (b.bank - a.bank) * t, 0, 0};  // bank parked in right.x for now
    }
    // A second pass, because each direction needs the final positions of both neighbours. The bank
    // must be read before right is overwritten.
    for (size_t i = 0; i < count; ++i) {
        CentreSample& s = samples_[i];
        const Vector3& prev = samples_[(i + count - 1) % count].position;
        const Vector3& next = samples_[(i + 1) % count].position;
        float bank = s.right.x;
        s.forward = (next - prev).Normalized();
        Vector3 flatFwd = Vector3{s.forward.x, 0, s.forward.z}.Normalized();
        Vector3 flatRight = Vector3::Cross(Vector3::Up(), flatFwd).Normalized();
        // Positive bank lifts the left edge: turn the right vector about the forward axis.
        rl::Quaternion q = rl::Quaternion::AngleAxis(-bank, s.forward);
        s.right = (q * flatRight).Normalized();
        s.up = Vector3::Cross(s.forward, s.right).Normalized();
        // Horizontal curvature from the turn of the flat heading.
        Vector3 f0 = Vector3{s.position.x - prev.x, 0, s.position.z - prev.z};
        Vector3 f1 = Vector3{next.x - s.position.x, 0, next.z - s.position.z};
        float ang = Vector3::SignedAngle(f0, f1, Vector3::Up()) * 0.017453292f;
        float len = 0.5f * (f0.Magnitude() + f1.Magnitude());
        // Turn angle over the mean length of the two chords: 0.02 rad over 2 m gives 0.01, a
        // radius of 100 m.
        s.curvature = len > 0 ? ang / len : 0;
    }
}

CentreSample CentreLine::At(float distance) const {
    size_t n = samples_.size();
    float s = std::fmod(distance, length_);
    if (s < 0) s += length_;
    float fi = s / length_ * float(n);
    // The modulo catches fi rounding up to n when s lies right at the end of the lap.
    size_t i = size_t(fi) % n;
    size_t k = (i + 1) % n;
    float t = fi - std::floor(fi);
    const CentreSample &a = samples_[i], &b = samples_[k];
    CentreSample r = a;
    r.distance = s;
    r.position = Vector3::Lerp(a.position, b.position, t);
    r.forward = Vector3::Lerp(a.forward, b.forward, t).Normalized();
    r.right = Vector3::Lerp(a.right, b.right, t).Normalized();
    r.up = Vector3::Lerp(a.up, b.up, t).Normalized();
    r.width = a.width + (b.width - a.width) * t;
    r.curvature = a.curvature + (b.curvature - a.curvature) * t;
    return r;
}

// Tests each segment in plan view, so height plays no part, even where the road passes over
// itself.
float CentreLine::DistanceTo(const Vector3& p, float* lapDistance) const {
    float best = 1e30f;
    size_t n = samples_.size();
    for (size_t i = 0; i < n; ++i) {
        const Vector3& a = samples_[i].position;
        const Vector3& b = samples_[(i + 1) % n].position;
        float abx = b.x - a.x, abz = b.z - a.z;
        float apx = p.x - a.x, apz = p.z - a.z;
        float len2 = abx * abx + abz * abz;
        float t = len2 > 0 ? (apx * abx + apz * abz) / len2 : 0;
        // Clamping keeps the nearest point on the segment; beyond an end, that end counts.
        t = t < 0 ? 0 : (t > 1 ? 1 : t);
        float dx = apx - abx * t, dz = apz - abz * t;
        float d2 = dx * dx + dz * dz;
        if (d2 < best) {
            best = d2;
            if (lapDistance) *lapDistance = samples_[i].distance + t * step_;
        }
    }
    return std::sqrt(best);
}

}  // namespace trackbuilder
