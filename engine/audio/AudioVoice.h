#pragma once
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/VoiceParams.h"

namespace rl {

// One playing channel of a device. Play always starts at the beginning; Resume continues after Pause.
// A paused voice is not playing.
class AudioVoice {
public:
    virtual ~AudioVoice() = default;
    virtual void SetClip(std::shared_ptr<const AudioClip> clip) = 0;
    virtual void Apply(const VoiceParams& params) = 0;
    virtual void Play() = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    virtual void Stop() = 0;
    virtual bool IsPlaying() const = 0;
    virtual bool IsPaused() const = 0;
    // Playback position in seconds of the clip; 0 when stopped.
    virtual double Time() const = 0;
    virtual void SetTime(double seconds) = 0;
    // Moves playback on by seconds of real time. A hardware device plays on its own and ignores it.
    virtual void Advance(double) {}
    const VoiceParams& Params() const { return params_; }

protected:
    VoiceParams params_;
};

}  // namespace rl
