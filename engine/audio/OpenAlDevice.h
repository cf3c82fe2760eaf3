#pragma once
#include <memory>
#include <string>
#include <unordered_map>

#include <AL/alc.h>
#include <AL/alext.h>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/WavWriter.h"

namespace rl {

// The system's default OpenAL output. Voices are OpenAL sources played relative to a fixed listener:
// the audio system works out direction and attenuation itself, so the null device behaves the same.
class OpenAlDevice : public AudioDevice {
public:
    // nullptr, with the reason in error, when no real output device opens.
    static std::unique_ptr<OpenAlDevice> Open(std::string& error);
    // A device that plays to no sound card: the mix of every frame is rendered (stereo, 16 bit,
    // sampleRate) and written to the WAV file at path. nullptr, with the reason in error, when the
    // library cannot render on its own or the file cannot be created.
    static std::unique_ptr<OpenAlDevice> OpenRecorder(const std::string& path, int sampleRate, std::string& error);
    ~OpenAlDevice() override;
    OpenAlDevice(const OpenAlDevice&) = delete;
    OpenAlDevice& operator=(const OpenAlDevice&) = delete;

    std::string Name() const override { return name_; }
    bool IsNull() const override { return false; }
    std::unique_ptr<AudioVoice> CreateVoice() override;
    bool SupportsReverb() const override { return reverbSlot_ != 0; }
    void SetReverb(ReverbPreset preset, float mix) override;
    // A recorder renders seconds more of the mix into its file; a sound card plays on its own.
    void MixOut(double seconds) override;
    // Finishes the recording's file (also done when the device goes).
    bool FinishRecording();
    uint64_t RecordedFrames() const { return recording_.FramesWritten(); }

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
    // Recorder only.
    LPALCRENDERSAMPLESSOFT render_ = nullptr;
    int sampleRate_ = 0;
    double pendingFrames_ = 0;
    WavWriter recording_;
};

}  // namespace rl
