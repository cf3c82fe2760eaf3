/*
 * Plays one main clip and a list of overlapping one-shots, each on its own voice. Play and
 * PlayOneShot load a clip, apply the current mix and start the voice; Refresh then measures the
 * object's velocity, reapplies the mix and advances the voices. The main voice is made on first
 * use and kept through Stop and disabling, until Detach drops it. A loaded clip therefore implies
 * a voice, and a voice implies a set system_.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"

namespace rl {
namespace {

// Enough for overlapping cues and collision sounds; beyond it the oldest one-shot gives way.
constexpr size_t kMaxOneShots = 16;

}  // namespace

void AudioSource::Describe(FieldTable<AudioSource>& f) {
    f.Add("clip", &AudioSource::clip)
        .Add("playOnAwake", &AudioSource::playOnAwake)
        .Add("loop", &AudioSource::loop)
        .Add("mute", &AudioSource::mute)
        .Add("volume", &AudioSource::volume)
        .Add("pitch", &AudioSource::pitch)
        .Add("spatialBlend", &AudioSource::spatialBlend)
        .Add("minDistance", &AudioSource::minDistance)
        .Add("maxDistance", &AudioSource::maxDistance)
        .Add("dopplerLevel", &AudioSource::dopplerLevel);
}

void AudioSource::OnEnable() {
    // Forgets the old position so that a move made while disabled is not heard as speed.
    hasLastPosition_ = false;
    velocity_ = Vector3{};
    // Has to be set before Play, which refuses to run without it.
    system_ = &AudioSystem::Of(GetWorld());
    system_->AddSource(this);
    if (playOnAwake && !clip.Empty()) Play();
}

void AudioSource::OnDisable() {
    Stop();
    if (system_) system_->RemoveSource(this);
}

void AudioSource::Detach() {
    voice_.reset();
    oneShots_.clear();
    // The next voice starts without a clip, so LoadClip must not skip it.
    clipLoaded_ = false;
    system_ = nullptr;
}

bool AudioSource::CanPlay(const char* what) const {
    if (IsActiveAndEnabled() && system_) return true;
    Log::Warning(Str("Audio: cannot ", what, " on the disabled audio source of \"", Name(), "\""));
    return false;
}

// Needs system_; the public calls that can get here check CanPlay first, and ApplyMix gets here
// only with a voice already made.
AudioVoice& AudioSource::Voice() {
    if (!voice_) voice_ = system_->NewVoice();
    return *voice_;
}

void AudioSource::LoadClip() {
    // Replaying the same path keeps the clip already on the voice.
    if (clipLoaded_ && loadedClip_ == clip) return;
    Voice().SetClip(system_->Clip(clip));
    loadedClip_ = clip;
    clipLoaded_ = true;
}

VoiceParams AudioSource::Mix(float volumeScale) const {
    SourceSettings s;
    s.position = GetTransform().Position();
    s.volume = volume * volumeScale;
    s.pitch = pitch;
    s.mute = mute;
    s.loop = loop;
    s.spatialBlend = spatialBlend;
    s.minDistance = minDistance;
    s.maxDistance = maxDistance;
    s.velocity = velocity_;
    s.dopplerLevel = dopplerLevel;
    return system_->MixFor(s);
}

void AudioSource::Play() {
    if (!CanPlay("play")) return;
    LoadClip();
    // Applied before starting, so the first sound already has the current volume and position.
    // LoadClip has made sure voice_ exists.
    voice_->Apply(Mix(1));
    voice_->Play();
}

void AudioSource::Stop() {
    if (voice_) voice_->Stop();
    oneShots_.clear();
}

void AudioSource::Pause() {
    if (voice_) voice_->Pause();
    for (auto& o : oneShots_) o.voice->Pause();
}

void AudioSource::UnPause() {
    if (!CanPlay("resume")) return;
    if (voice_) voice_->Resume();
    for (auto& o : oneShots_) o.voice->Resume();
}

void AudioSource::PlayOneShot(const AssetPath& oneShot, float volumeScale) {
    if (!CanPlay("play a one-shot")) return;
    std::shared_ptr<const AudioClip> c = system_->Clip(oneShot);
    // Leaves before a voice is made or an older one-shot is dropped.
    if (c->Empty()) return;
    // New one-shots go on the back, so the front is the oldest; a 17th call drops the first.
    if (oneShots_.size() >= kMaxOneShots) oneShots_.erase(oneShots_.begin());
    OneShot o{system_->NewVoice(), volumeScale};
    o.voice->SetClip(std::move(c));
    VoiceParams p = Mix(volumeScale);
    // Mix copies the source's loop flag, which would keep a one-shot from ever ending.
    p.loop = false;
    o.voice->Apply(p);
    o.voice->Play();
    oneShots_.push_back(std::move(o));
}

bool AudioSource::IsPlaying() const {
    if (voice_ && voice_->IsPlaying()) return true;
    return std::any_of(oneShots_.begin(), oneShots_.end(), [](const OneShot& o) { return o.voice->IsPlaying(); });
}

// Looks at the main clip only, while IsPlaying counts one-shots too.
bool AudioSource::IsPaused() const { return voice_ && voice_->IsPaused(); }

float AudioSource::Time() const { return voice_ ? float(voice_->Time()) : 0.0f; }

void AudioSource::SetTime(float seconds) {
    if (!CanPlay("seek")) return;
    LoadClip();
    voice_->SetTime(seconds);
}

// Asks the system for the clip, so it works before the source has a voice.
float AudioSource::ClipLength() { return float(AudioSystem::Of(GetWorld()).Clip(clip)->Length()); }

const VoiceParams* AudioSource::Output() const { return voice_ ? &voice_->Params() : nullptr; }

void AudioSource::ApplyMix() {
    if (voice_) {
        // A new clip stops the old one; it starts with the next Play.
        if (clipLoaded_ && !(loadedClip_ == clip)) LoadClip();
        voice_->Apply(Mix(1));
    }
    for (auto& o : oneShots_) {
        VoiceParams p = Mix(o.volumeScale);
        p.loop = false;
        o.voice->Apply(p);
    }
}

void AudioSource::Refresh(double realSeconds, double gameSeconds) {
    const Vector3 at = GetTransform().Position();
    // Paused (no game time) the last velocity stands; a source just enabled starts at rest.
    if (!hasLastPosition_) velocity_ = Vector3{};
    else velocity_ = SpatialMix::MeasuredVelocity(lastPosition_, at, gameSeconds, velocity_);
    // With no game time the old position stays, so the next running frame measures from where the
    // last one ended.
    if (!hasLastPosition_ || gameSeconds > 0) lastPosition_ = at;
    hasLastPosition_ = true;
    ApplyMix();
    if (voice_) voice_->Advance(realSeconds);
    for (auto& o : oneShots_) o.voice->Advance(realSeconds);
    // Paused one-shots are kept for UnPause; only finished ones go.
    std::erase_if(oneShots_, [](const OneShot& o) { return !o.voice->IsPlaying() && !o.voice->IsPaused(); });
}

AudioSource* AudioSource::PlayClipAtPoint(World& world, const AssetPath& clipPath, const Vector3& point, float volume,
                                          float pitch) {
    SceneObject* obj = world.CreateObject("One shot audio");
    // Placed before Play, whose mix reads the position.
    obj->transform.SetPosition(point);
    auto* source = obj->AddComponent<AudioSource>();
    source->clip = clipPath;
    source->spatialBlend = 1;
    source->volume = volume;
    source->pitch = pitch;
    // The clip is assigned only after AddComponent, so playback is started here.
    source->Play();
    // A clip at pitch p lasts length / p; a stalled pitch would keep the object forever.
    float rate = std::max(pitch, 0.01f);
    // A 3 second clip at pitch 1.5 is destroyed after 2 seconds; at pitch 0 the floor of 0.01
    // makes it 300.
    world.Destroy(obj, source->ClipLength() / rate);
    return source;
}

}  // namespace rl
