/*
 * Registers a reverb zone with the audio system while it is enabled and computes how strongly it
 * acts at a listener's position.
 */
#include "engine/audio/AudioReverbZone.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"

namespace rl {

void AudioReverbZone::Describe(FieldTable<AudioReverbZone>& f) {
    f.Add("minDistance", &AudioReverbZone::minDistance)
        .Add("maxDistance", &AudioReverbZone::maxDistance)
        .Add("preset", &AudioReverbZone::preset);
}

float AudioReverbZone::WeightAt(const Vector3& listenerPosition) const {
    if (preset == ReverbPreset::Off) return 0;
    float d = Vector3::Distance(GetTransform().Position(), listenerPosition);
    float inner = std::max(0.0f, minDistance);
    // An outer radius below the inner one is raised to it; the two returns below then cover every
    // distance, so the division never sees zero.
    float outer = std::max(inner, maxDistance);
    if (d <= inner) return 1;
    if (d >= outer) return 0;
    // With radii 10 and 15, a listener at 12 gets 0.6.
    return 1 - (d - inner) / (outer - inner);
}

void AudioReverbZone::OnEnable() { AudioSystem::Of(GetWorld()).AddZone(this); }

void AudioReverbZone::OnDisable() {
    if (AudioSystem* s = GetWorld().Service<AudioSystem>()) s->RemoveZone(this);
}

}  // namespace rl
