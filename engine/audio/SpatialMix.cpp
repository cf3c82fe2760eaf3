#include "engine/audio/SpatialMix.h"

#include <algorithm>
#include <cmath>

namespace rl {
namespace {

float Clamp01(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

}  // namespace

float SpatialMix::DistanceGain(float distance, float minDistance, float maxDistance) {
    // Guard against authored zero or inverted distances instead of dividing by them.
    float lo = std::isfinite(minDistance) ? std::max(minDistance, 0.01f) : 1.0f;
    float hi = std::isfinite(maxDistance) ? std::max(maxDistance, lo) : lo;
    float d = std::clamp(std::isfinite(distance) ? distance : hi, lo, hi);
    return lo / d;
}

Vector3 SpatialMix::MeasuredVelocity(const Vector3& from, const Vector3& to, double seconds, const Vector3& previous) {
    if (!(seconds > 0)) return previous;
    Vector3 v = (to - from) / float(seconds);
    float speed = v.Magnitude();
    return std::isfinite(speed) && speed <= kCutSpeed ? v : Vector3{};
}

float SpatialMix::DopplerFactor(const Vector3& toSource, const Vector3& sourceVelocity, const Vector3& listenerVelocity,
                                float level) {
    float distance = toSource.Magnitude();
    if (!(level > 0) || !std::isfinite(level) || distance < 1e-4f) return 1;
    Vector3 d = toSource / distance;
    // Speeds along the line, kept well below the speed of sound: a teleported object (a respawn)
    // would otherwise read as supersonic for one frame.
    const float cap = 0.5f * kSpeedOfSound;
    auto along = [&](const Vector3& v) {
        float s = Vector3::Dot(v, d) * level;
        return std::isfinite(s) ? std::clamp(s, -cap, cap) : 0.0f;
    };
    // Listener moving towards the source and source moving towards the listener both raise it.
    return (kSpeedOfSound + along(listenerVelocity)) / (kSpeedOfSound + along(sourceVelocity));
}

VoiceParams SpatialMix::Resolve(const SourceSettings& s, const ListenerPose& listener, float masterVolume) {
    VoiceParams p;
    p.pitch = std::isfinite(s.pitch) ? std::max(s.pitch, 0.0f) : 1.0f;
    p.loop = s.loop;
    float blend = Clamp01(s.spatialBlend);
    Vector3 relative = listener.rotation.Inverse() * (s.position - listener.position);
    float distance = relative.Magnitude();
    float gain3d = DistanceGain(distance, s.minDistance, s.maxDistance);
    float gain = Clamp01(s.volume) * (1.0f + (gain3d - 1.0f) * blend);
    p.gain = s.mute ? 0.0f : gain * Clamp01(masterVolume);
    if (blend > 0 && distance > 1e-4f) {
        Vector3 toward = relative / distance;
        p.direction = Vector3::LerpUnclamped(Vector3::Forward(), toward, blend).Normalized();
        p.pitch *= DopplerFactor(s.position - listener.position, s.velocity, listener.velocity, s.dopplerLevel * blend);
    }
    return p;
}

}  // namespace rl
