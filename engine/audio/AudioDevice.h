#pragma once
#include <memory>
#include <string>

#include "engine/audio/AudioVoice.h"
#include "engine/audio/ReverbPreset.h"

namespace rl {

// Where voices sound: an OpenAL device, or the null device that only keeps time.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual std::string Name() const = 0;
    virtual bool IsNull() const = 0;
    // nullptr when the device has no channel left.
    virtual std::unique_ptr<AudioVoice> CreateVoice() = 0;
    virtual bool SupportsReverb() const = 0;
    // mix 0 turns the reverb off.
    virtual void SetReverb(ReverbPreset preset, float mix) = 0;
    // Called at the end of every frame with the frame's real time, after every voice was updated.
    virtual void MixOut(double) {}
};

}  // namespace rl
