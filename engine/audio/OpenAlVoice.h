/*
 * Declares a playback voice that takes a shared clip and mix parameters, and ties one source
 * number to a device.
 */
#pragma once
#include "engine/audio/AudioVoice.h"

namespace rl {

class OpenAlDevice;

// One OpenAL source.
class OpenAlVoice : public AudioVoice {
public:
    OpenAlVoice(OpenAlDevice& device, unsigned source);
    ~OpenAlVoice() override;
    // Copying is off, so a copy can never hold the same source number.
    OpenAlVoice(const OpenAlVoice&) = delete;
    OpenAlVoice& operator=(const OpenAlVoice&) = delete;

    void SetClip(std::shared_ptr<const AudioClip> clip) override;
    void Apply(const VoiceParams& params) override;
    void Play() override;
    void Pause() override;
    void Resume() override;
    void Stop() override;
    bool IsPlaying() const override;
    bool IsPaused() const override;
    double Time() const override;
    void SetTime(double seconds) override;

private:
    int State() const;

    // Held by reference, so the device must outlive the voice.
    OpenAlDevice& device_;
    unsigned source_;
    std::shared_ptr<const AudioClip> clip_;
};

}  // namespace rl
