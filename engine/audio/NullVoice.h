#pragma once
#include "engine/audio/AudioVoice.h"

namespace rl {

// A voice that plays nothing but keeps the same state a real one would: position, play state, loop.
class NullVoice : public AudioVoice {
public:
    void SetClip(std::shared_ptr<const AudioClip> clip) override;
    void Apply(const VoiceParams& params) override { params_ = params; }
    void Play() override;
    void Pause() override;
    void Resume() override;
    void Stop() override;
    bool IsPlaying() const override { return playing_ && !paused_; }
    bool IsPaused() const override { return paused_; }
    double Time() const override { return time_; }
    void SetTime(double seconds) override;
    void Advance(double seconds) override;

private:
    std::shared_ptr<const AudioClip> clip_;
    bool playing_ = false;
    bool paused_ = false;
    // Started or moved during this frame: the frame's time already passed before that.
    bool fresh_ = false;
    double time_ = 0;
};

}  // namespace rl
