/*
 * Keeps a silent clock for one sound: Play, Resume and SetTime mark it fresh, and Advance skips
 * one step, then adds seconds times pitch until the clip ends or loops.
 */
#include "engine/audio/NullVoice.h"

#include <algorithm>
#include <cmath>

namespace rl {

void NullVoice::SetClip(std::shared_ptr<const AudioClip> clip) {
    Stop();
    clip_ = std::move(clip);
}

void NullVoice::Play() {
    time_ = 0;
    paused_ = false;
    playing_ = clip_ && !clip_->Empty();
    fresh_ = true;
}

void NullVoice::Pause() {
    if (playing_) paused_ = true;
}

void NullVoice::Resume() {
    if (paused_) {
        paused_ = false;
        fresh_ = true;
    }
}

void NullVoice::Stop() {
    playing_ = paused_ = false;
    time_ = 0;
}

void NullVoice::SetTime(double seconds) {
    double length = clip_ ? clip_->Length() : 0;
    time_ = std::clamp(std::isfinite(seconds) ? seconds : 0.0, 0.0, length);
    fresh_ = true;
}

void NullVoice::Advance(double seconds) {
    if (!playing_ || paused_) return;
    if (fresh_) {
        fresh_ = false;
        return;
    }
    double length = clip_->Length();
    time_ += seconds * std::max(0.0f, params_.pitch);
    if (time_ < length) return;
    // At 2.5 s in a 2 s clip, a loop continues at 0.5 s; otherwise the voice stops at 0.
    if (params_.loop) time_ = std::fmod(time_, length);
    else Stop();
}

}  // namespace rl
