/*
 * Adds the listener to its world's audio system while enabled; disabling does nothing when that
 * system no longer exists.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"

namespace rl {

bool AudioListener::IsActiveListener() const {
    AudioSystem* s = GetWorld().Service<AudioSystem>();
    return s && s->ActiveListener() == this;
}

void AudioListener::OnEnable() { AudioSystem::Of(GetWorld()).AddListener(this); }

void AudioListener::OnDisable() {
    if (AudioSystem* s = GetWorld().Service<AudioSystem>()) s->RemoveListener(this);
}

}  // namespace rl
