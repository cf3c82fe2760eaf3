/*
 * Math helpers for clamping, interpolation, angles, rounding and smoothing. The angle functions
 * find the short turn through DeltaAngle, which rests on Repeat. The conversions to int all end in
 * one saturating cast. The scalar and vector SmoothDamp share the Damping factors and keep no
 * state here, so the caller must pass the same velocity variable back on each step.
 */
#include "engine/math/Mathf.h"

#include <algorithm>
#include <cmath>

namespace rl::Mathf {

namespace {
// Float to int without the undefined behaviour of an out-of-range cast.
int SaturateToInt(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<int>::max();
    if (v <= -2147483648.0) return std::numeric_limits<int>::min();
    return int(v);
}

// The shared part of critically damped smoothing: the spring rate and the step's decay factor.
struct Damping {
    float smoothTime, omega, decay;
    Damping(float requestedTime, float deltaTime) {
        // The lower limit keeps omega finite when the requested time is zero or negative.
        smoothTime = std::max(0.0001f, requestedTime);
        omega = 2.0f / smoothTime;
        float x = omega * deltaTime;
        // The polynomial approximates exp(x) closely for small steps: at x = 1 it is 2.715 against
        // 2.718.
        decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    }
};
}  // namespace

float Clamp(float v, float lo, float hi) {
    if (v < lo) return lo;
    if (v > hi) return hi;
    return v;
}

int Clamp(int v, int lo, int hi) {
    if (v < lo) return lo;
    if (v > hi) return hi;
    return v;
}

float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }

float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }

float InverseLerp(float a, float b, float v) {
    if (a == b) return 0.0f;
    return Clamp01((v - a) / (b - a));
}

float Repeat(float t, float length) {
    if (length == 0.0f) return 0.0f;  // nothing to wrap into; avoids a NaN from 0/0
    // floor makes negative input wrap upwards: Repeat(-30, 360) is -30 + 360 = 330. The clamp
    // holds rounding errors within the range.
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}

float DeltaAngle(float a, float b) {
    float d = Repeat(b - a, 360.0f);
    // From 350 to 10 the wrapped difference is 20; from 10 to 350 it is 340, which becomes -20.
    if (d > 180.0f) d -= 360.0f;
    return d;
}

float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

float MoveTowardsAngle(float current, float target, float maxDelta) {
    float delta = DeltaAngle(current, target);
    // Returns target as given, not current + delta: going from 350 to 10 with a reach of 30 gives
    // 10, not 370.
    if (-maxDelta < delta && delta < maxDelta) return target;
    return MoveTowards(current, current + delta, maxDelta);
}

float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }

float Round(float v) {
    if (!std::isfinite(v)) return v;
    double f = std::floor(double(v));
    double frac = double(v) - f;  // exact: v and f share the float's binary scale
    double r;
    if (frac > 0.5) r = f + 1.0;
    else if (frac < 0.5) r = f;
    else r = std::fmod(f, 2.0) == 0.0 ? f : f + 1.0;
    return float(r);
}

int RoundToInt(float v) { return SaturateToInt(double(Round(v))); }
int FloorToInt(float v) { return SaturateToInt(std::floor(double(v))); }
int CeilToInt(float v) { return SaturateToInt(std::ceil(double(v))); }

bool Approximately(float a, float b) {
    // The tiny absolute term lets two zeros compare equal, as the test below is strict. The
    // tolerance shrinks with the values, so 0 and 1e-7 differ.
    float tolerance = std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)),
                               std::numeric_limits<float>::denorm_min() * 8.0f);
    return std::fabs(b - a) < tolerance;
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime, float maxSpeed) {
    const Damping d(smoothTime, deltaTime);
    const float omega = d.omega, e = d.decay;
    float maxChange = maxSpeed * d.smoothTime;
    float change = Clamp(current - target, -maxChange, maxChange);
    // The speed cap pulls the goal nearer: from 0 to 100 with maxSpeed 10 and smoothTime 0.5,
    // change is -5 and goal is 5.
    float goal = current - change;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * e;
    float out = goal + (change + temp) * e;
    // Never overshoot the original target.
    if ((target - current > 0.0f) == (out > target)) {
        out = target;
        velocity = 0.0f;
    }
    return out;
}

float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float deltaTime,
                      float maxSpeed) {
    // Target is moved to the equivalent angle nearest current: from 350 to 10 it becomes 370, so
    // the result may pass 360.
    target = current + DeltaAngle(current, target);
    return SmoothDamp(current, target, velocity, smoothTime, deltaTime, maxSpeed);
}

Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                   float deltaTime, float maxSpeed) {
    const Damping d(smoothTime, deltaTime);
    const float omega = d.omega, e = d.decay;
    Vector3 change = current - target;
    float maxChange = maxSpeed * d.smoothTime;
    float sqrLength = change.SqrMagnitude();
    if (sqrLength > maxChange * maxChange) change = change / std::sqrt(sqrLength) * maxChange;
    Vector3 goal = current - change;
    Vector3 temp = (velocity + change * omega) * deltaTime;
    velocity = (velocity - temp * omega) * e;
    Vector3 out = goal + (change + temp) * e;
    // A positive dot product means out lies beyond the target. The velocity is cleared too, or the
    // next step would carry on past it.
    if (Vector3::Dot(target - current, out - target) > 0.0f) {
        out = target;
        velocity = Vector3::Zero();
    }
    return out;
}

}  // namespace rl::Mathf
