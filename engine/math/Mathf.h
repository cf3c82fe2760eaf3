#pragma once
#include <limits>

#include "engine/math/Vector3.h"

namespace rl::Mathf {

inline constexpr float Deg2Rad = 0.0174532924f;
inline constexpr float Rad2Deg = 57.2957802f;
inline constexpr float Infinity = std::numeric_limits<float>::infinity();
inline constexpr float PI = 3.14159274f;

// v < lo gives lo, else v > hi gives hi, else v (so a NaN stays NaN).
float Clamp(float v, float lo, float hi);
int Clamp(int v, int lo, int hi);
float Clamp01(float v);

// a + (b - a) * Clamp01(t).
float Lerp(float a, float b, float t);
float LerpUnclamped(float a, float b, float t);
// 0 when a == b.
float InverseLerp(float a, float b, float v);

// t wrapped into [0, length].
float Repeat(float t, float length);
// t bounced back and forth between 0 and length.
float PingPong(float t, float length);

// Shortest signed turn from a to b in degrees, in (-180, 180].
float DeltaAngle(float a, float b);
// Lerp along the shortest turn; the result is not wrapped (LerpAngle(350, 10, 0.5) == 360).
float LerpAngle(float a, float b, float t);

float MoveTowards(float current, float target, float maxDelta);
// MoveTowards along the shortest turn; lands exactly on target when within reach.
float MoveTowardsAngle(float current, float target, float maxDelta);

// +1 for v >= 0 (zero included), else -1.
float Sign(float v);
// Nearest integer, exact halves to the even one (2.5 -> 2, -2.5 -> -2), on the float as stored.
float Round(float v);
// Round, Floor and Ceil as ints; NaN gives 0 and values outside the int range saturate.
int RoundToInt(float v);
int FloorToInt(float v);
int CeilToInt(float v);
// Equal within a small tolerance that scales with the magnitude.
bool Approximately(float a, float b);

// Critically damped smoothing towards target. velocity is carried between calls by the caller.
// deltaTime comes before maxSpeed so the speed cap can default to none.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = Infinity);
// SmoothDamp along the shortest turn.
float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float deltaTime,
                      float maxSpeed = Infinity);
// Vector form: the speed cap limits the length of the change, and overshoot is tested along the
// direction of travel.
Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                   float deltaTime, float maxSpeed = Infinity);

}  // namespace rl::Mathf
