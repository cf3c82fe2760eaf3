#pragma once
#include "engine/audio/VoiceParams.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace rl {

struct ListenerPose {
    Vector3 position{};
    Quaternion rotation{};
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
};

// Works out gain and direction of a source for a listener, the same for every device.
// 3D gain falls off as minDistance / distance between the two distances and holds beyond maxDistance;
// a partial spatial blend mixes the 2D and 3D gains and pulls the direction towards straight ahead.
class SpatialMix {
public:
    static VoiceParams Resolve(const SourceSettings& source, const ListenerPose& listener, float masterVolume);
    static float DistanceGain(float distance, float minDistance, float maxDistance);
};

}  // namespace rl
