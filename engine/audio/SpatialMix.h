#pragma once
#include "engine/audio/VoiceParams.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace rl {

struct ListenerPose {
    Vector3 position{};
    Quaternion rotation{};
    Vector3 velocity{};       // world units per second of game time, for the Doppler shift
};

// A source's settings as the mixer needs them.
struct SourceSettings {
    Vector3 position{};
    float volume = 1;
    float pitch = 1;
    bool mute = false;
    bool loop = false;
    float spatialBlend = 0;   // 0 = 2D (no panning, no distance), 1 = fully 3D
    float minDistance = 1;
    float maxDistance = 500;
    Vector3 velocity{};
    float dopplerLevel = 0;   // 0 = no Doppler shift, 1 = as loud as in the air
};

// Works out gain and direction of a source for a listener, the same for every device.
// 3D gain falls off as minDistance / distance between the two distances and holds beyond maxDistance;
// a partial spatial blend mixes the 2D and 3D gains and pulls the direction towards straight ahead.
// A moving 3D source or listener shifts the pitch as sound in air does (closing: higher).
class SpatialMix {
public:
    static constexpr float kSpeedOfSound = 343.3f;  // m/s
    // Faster than this between two frames is a cut (a respawn, a camera switch), heard as standing still.
    static constexpr float kCutSpeed = 150.0f;
    // Velocity from two positions seconds apart; previous when no time passed (a pause).
    static Vector3 MeasuredVelocity(const Vector3& from, const Vector3& to, double seconds, const Vector3& previous);
    // Pitch factor for a source at toSource (from the listener) moving at the given velocities.
    static float DopplerFactor(const Vector3& toSource, const Vector3& sourceVelocity, const Vector3& listenerVelocity,
                               float level);
    static VoiceParams Resolve(const SourceSettings& source, const ListenerPose& listener, float masterVolume);
    static float DistanceGain(float distance, float minDistance, float maxDistance);
};

}  // namespace rl
