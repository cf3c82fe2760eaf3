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
    }
    return p;
}

}  // namespace rl
