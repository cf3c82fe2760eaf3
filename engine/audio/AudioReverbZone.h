#pragma once
#include "engine/audio/ReverbPreset.h"
#include "engine/core/Component.h"
#include "engine/core/Field.h"

namespace rl {

// Gives the listener's surroundings a room character while the listener is near: full reverb within
// minDistance of the object, fading out towards maxDistance. The nearest-weighted enabled zone wins.
class AudioReverbZone : public Component {
    RL_COMPONENT(AudioReverbZone)
public:
    float minDistance = 10;
    float maxDistance = 15;
    ReverbPreset preset = ReverbPreset::Generic;

    static void Describe(FieldTable<AudioReverbZone>& f);
    // 1 inside minDistance, falling linearly to 0 at maxDistance.
    float WeightAt(const Vector3& listenerPosition) const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace rl
