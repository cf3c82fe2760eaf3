/*
 * Drives one OpenAL source, which it owns, for a device that must outlive it. The device's context
 * is bound before the source is touched, and clips arrive as buffers shared with other voices.
 * Play state and position are read back from OpenAL rather than tracked here.
 */
#include "engine/audio/OpenAlVoice.h"

#include <AL/al.h>
#include <AL/efx.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/OpenAlDevice.h"

namespace rl {

OpenAlVoice::OpenAlVoice(OpenAlDevice& device, unsigned source) : device_(device), source_(source) {
    device_.Bind();
    // Direction and attenuation arrive already worked out, relative to a listener that never moves.
    alSourcei(source_, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(source_, AL_ROLLOFF_FACTOR, 0.0f);
    // Feeds send 0 into the reverb slot unfiltered. The slot is read once, so it must exist before
    // the voice is made.
    if (device_.ReverbSlot()) alSource3i(source_, AL_AUXILIARY_SEND_FILTER, ALint(device_.ReverbSlot()), 0, AL_FILTER_NULL);
}

OpenAlVoice::~OpenAlVoice() {
    device_.Bind();
    alSourceStop(source_);
    alSourcei(source_, AL_BUFFER, 0);
    alDeleteSources(1, &source_);
}

void OpenAlVoice::SetClip(std::shared_ptr<const AudioClip> clip) {
    device_.Bind();
    // OpenAL rejects a new buffer on a source that is playing or paused.
    alSourceStop(source_);
    clip_ = std::move(clip);
    alSourcei(source_, AL_BUFFER, ALint(device_.BufferFor(clip_)));
}

void OpenAlVoice::Apply(const VoiceParams& p) {
    device_.Bind();
    params_ = p;
    alSourcef(source_, AL_GAIN, std::clamp(p.gain, 0.0f, 1.0f));
    // OpenAL wants a positive pitch; a stalled engine loop (pitch 0) is as good as frozen at 0.001.
    alSourcef(source_, AL_PITCH, std::max(p.pitch, 0.001f));
    alSourcei(source_, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
    // OpenAL looks down -Z; our forward is +Z.
    alSource3f(source_, AL_POSITION, p.direction.x, p.direction.y, -p.direction.z);
}

void OpenAlVoice::Play() {
    if (!clip_ || clip_->Empty()) return;
    device_.Bind();
    // Without the stop, a paused source would resume where it was instead of starting over.
    alSourceStop(source_);
    alSourcePlay(source_);
}

void OpenAlVoice::Pause() {
    device_.Bind();
    if (State() == AL_PLAYING) alSourcePause(source_);
}

void OpenAlVoice::Resume() {
    device_.Bind();
    // The check matters because the same call on a stopped source would start it from the
    // beginning.
    if (State() == AL_PAUSED) alSourcePlay(source_);
}

void OpenAlVoice::Stop() {
    device_.Bind();
    alSourceStop(source_);
}

int OpenAlVoice::State() const {
    device_.Bind();
    ALint state = AL_STOPPED;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    return state;
}

bool OpenAlVoice::IsPlaying() const { return State() == AL_PLAYING; }

bool OpenAlVoice::IsPaused() const { return State() == AL_PAUSED; }

double OpenAlVoice::Time() const {
    int s = State();
    if (s != AL_PLAYING && s != AL_PAUSED) return 0;
    ALfloat t = 0;
    alGetSourcef(source_, AL_SEC_OFFSET, &t);
    return t;
}

void OpenAlVoice::SetTime(double seconds) {
    if (!clip_ || clip_->Empty() || !std::isfinite(seconds)) return;
    device_.Bind();
    // An offset at the very end is out of range for OpenAL, so the limit is one sample earlier:
    // 1.999 s for a 2 s clip at 1000 Hz.
    double t = std::clamp(seconds, 0.0, std::max(0.0, clip_->Length() - 1.0 / clip_->sampleRate));
    alSourcef(source_, AL_SEC_OFFSET, float(t));
}

}  // namespace rl
