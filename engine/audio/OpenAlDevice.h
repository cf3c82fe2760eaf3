#pragma once
#include <memory>
#include <string>
#include <unordered_map>

#include <AL/alc.h>

#include "engine/audio/AudioDevice.h"

namespace rl {

// The system's default OpenAL output. Voices are OpenAL sources played relative to a fixed listener:
// the audio system works out direction and attenuation itself, so the null device behaves the same.
class OpenAlDevice : public AudioDevice {
public:
    // nullptr, with the reason in error, when no real output device opens.
    static std::unique_ptr<OpenAlDevice> Open(std::string& error);
    ~OpenAlDevice() override;
    OpenAlDevice(const OpenAlDevice&) = delete;
    OpenAlDevice& operator=(const OpenAlDevice&) = delete;

    std::string Name() const override { return name_; }
    bool IsNull() const override { return false; }
    std::unique_ptr<AudioVoice> CreateVoice() override;
    bool SupportsReverb() const override { return reverbSlot_ != 0; }
    void SetReverb(ReverbPreset preset, float mix) override;

    // For voices: makes this device's context current and hands out one buffer per clip.
    void Bind() const;
    unsigned BufferFor(const std::shared_ptr<const AudioClip>& clip);
    unsigned ReverbSlot() const { return reverbSlot_; }

private:
    OpenAlDevice(ALCdevice* device, ALCcontext* context, std::string name);
    void SetUpReverb();

    ALCdevice* device_;
    ALCcontext* context_;
    std::string name_;
    struct Buffer {
        std::shared_ptr<const AudioClip> clip;  // keeps the key's address from being reused
        unsigned id = 0;
    };
    std::unordered_map<const AudioClip*, Buffer> buffers_;
    unsigned reverbEffect_ = 0;
    unsigned reverbSlot_ = 0;
    ReverbPreset loadedPreset_ = ReverbPreset::Off;
};

}  // namespace rl
