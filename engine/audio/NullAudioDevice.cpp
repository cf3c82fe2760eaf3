/*
 * Hands out silent voices, so CreateVoice here never returns null.
 */
#include "engine/audio/NullAudioDevice.h"

#include "engine/audio/NullVoice.h"

namespace rl {

std::unique_ptr<AudioVoice> NullAudioDevice::CreateVoice() { return std::make_unique<NullVoice>(); }

}  // namespace rl
