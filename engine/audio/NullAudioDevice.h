#pragma once
#include "engine/audio/AudioDevice.h"

namespace rl {

// Stands in when there is no sound device (headless runs, CI): voices keep time and state.
class NullAudioDevice : public AudioDevice {
public:
    std::string Name() const override { return "null"; }
    bool IsNull() const override { return true; }
    std::unique_ptr<AudioVoice> CreateVoice() override;
    bool SupportsReverb() const override { return true; }
    // The audio system keeps the zone state; there is nothing to hear.
    void SetReverb(ReverbPreset, float) override {}
};

}  // namespace rl
