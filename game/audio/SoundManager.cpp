/*
 * Runs two separate audio sources: one on the manager's own object for cues and named effects, and
 * one on a created object for the playlist. OnCreate sets up the first and applies the master
 * volume; StartMusic makes the second when the music first begins. From then on OnUpdate notices
 * when a track has ended and moves on, in order or at random, through PlayMusicTrack. Positioned
 * clips use neither source, as PlayClipAtPoint supplies its own.
 */
#include "game/audio/SoundManager.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/math/Random.h"
#include "engine/prefs/Prefs.h"

namespace Pelotan {

SoundManager* SoundManager::instance = nullptr;

void SoundManager::Describe(rl::FieldTable<SoundManager>& f) {
    // audioSource, bgmAudio and the two track indices stay out of the table because they are set
    // while the scene runs.
    f.Add("defaultSounds", &SoundManager::defaultSounds)
        .Add("additionalGameSounds", &SoundManager::additionalGameSounds)
        .Add("musicStart", &SoundManager::musicStart)
        .Add("playMode", &SoundManager::playMode)
        .Add("musicVolume", &SoundManager::musicVolume)
        .Add("backgroundMusic", &SoundManager::backgroundMusic);
}

void SoundManager::OnCreate() {
    instance = this;
    rl::AudioSource* own = GetComponent<rl::AudioSource>();
    if (!own) {
        // Cues would otherwise be lost for the whole scene.
        rl::Log::Warning(rl::Str("SoundManager: \"", Name(), "\" has no audio source; one is added for the cues"));
        own = Object().AddComponent<rl::AudioSource>();
        // Must be off, as this source is only there to carry one-shots.
        own->playOnAwake = false;
    }
    audioSource.Reset(own);
    SetVolume();
}

void SoundManager::OnFirstFrame() {
    // The other two settings start nothing here; StartMusic then has to be called when the race
    // reaches that point.
    if (musicStart == MusicStart::Immediate) StartMusic();
}

void SoundManager::OnDestroyed() {
    // The check keeps an older manager from clearing the pointer after a newer one has registered
    // itself.
    if (instance == this) instance = nullptr;
}

void SoundManager::OnUpdate() {
    rl::AudioSource* music = bgmAudio.Get();
    if (!music || backgroundMusic.empty()) return;
    // Not playing also covers a paused track, so without the second test a pause would skip to the
    // next one.
    if (!music->IsPlaying() && !music->IsPaused()) {
        if (playMode == PlayMode::Random) {
            NewRandomTrack();
        } else {
            ++trackIndex;
            // Wraps to the start: with three tracks, index 2 becomes 3 and then 0.
            if (trackIndex >= int(backgroundMusic.size()) || trackIndex < 0) trackIndex = 0;
            PlayMusicTrack(trackIndex);
        }
    }
    // Written each frame so that a change to musicVolume is heard in the middle of a track.
    music->volume = musicVolume;
}

void SoundManager::SetVolume() {
    rl::Prefs& prefs = rl::Prefs::Instance();
    float volume = prefs.HasKey("MasterVolume") ? prefs.GetFloat("MasterVolume", 1.0f) : 1.0f;
    rl::AudioSystem::Of(GetWorld()).SetMasterVolume(volume);
}

void SoundManager::StartMusic() {
    if (backgroundMusic.empty()) return;
    // A second start restarts the playlist on the same source instead of layering two of them.
    if (!bgmAudio) {
        rl::SceneObject* holder = GetWorld().CreateObject("Background Music");
        auto* source = holder->AddComponent<rl::AudioSource>();
        source->playOnAwake = false;
        bgmAudio.Reset(source);
    }
    rl::AudioSource* music = bgmAudio.Get();
    // A lone track loops inside the source; longer playlists must not loop, or OnUpdate would
    // never see a track end.
    music->loop = backgroundMusic.size() == 1;
    music->spatialBlend = 0;
    music->volume = musicVolume;
    trackIndex = 0;
    if (playMode == PlayMode::Random) PlayMusicTrack(rl::Random::Range(0, int(backgroundMusic.size())));
    else PlayMusicTrack(0);
}

void SoundManager::PlayMusicTrack(int index) {
    rl::AudioSource* music = bgmAudio.Get();
    // The sign is tested before the cast, since a negative index would turn into a huge size_t.
    if (!music || index < 0 || size_t(index) >= backgroundMusic.size()) {
        rl::Log::Warning(rl::Str("SoundManager: no playlist entry ", index, " to play"));
        return;
    }
    music->clip = backgroundMusic[size_t(index)];
    music->Play();
    // Recorded only once a track has really been started, so a refused index does not affect the
    // next random draw.
    lastIndex = index;
}

void SoundManager::NewRandomTrack() {
    const int count = int(backgroundMusic.size());
    // Drawing "anything but the last one" from a single entry would never end.
    if (count < 2) {
        if (count == 1) PlayMusicTrack(0);
        return;
    }
    // Draws again until the result differs from the track just played. With three entries and
    // lastIndex 2, only 0 or 1 can come out.
    int index = rl::Random::Range(0, count);
    while (index == lastIndex) index = rl::Random::Range(0, count);
    PlayMusicTrack(index);
}

rl::AudioSource* SoundManager::Source() {
    rl::AudioSource* s = audioSource.Get();
    if (!s) rl::Log::Warning("SoundManager: the manager's audio source is gone; the sound is skipped");
    return s;
}

void SoundManager::PlayDefaultSound(const rl::AssetPath& clip) {
    rl::AudioSource* s = Source();
    if (!s) return;
    // Cues and named effects share this source, so each call sets the blend again instead of
    // inheriting the previous sound's.
    s->spatialBlend = 0;
    s->PlayOneShot(clip);
}

void SoundManager::PlaySound(const std::string& name, bool sound2D) {
    rl::AudioSource* s = Source();
    if (!s) return;
    s->spatialBlend = sound2D ? 0.0f : 1.0f;
    for (const AdditionalGameSounds& effect : additionalGameSounds)
        if (effect.soundName == name) s->PlayOneShot(effect.sound);
}

void SoundManager::PlaySoundAtLocation(const std::string& name, const rl::Vector3& point) {
    rl::AudioSource* s = Source();
    if (!s) return;
    s->spatialBlend = 1;
    for (const AdditionalGameSounds& effect : additionalGameSounds)
        if (effect.soundName == name) rl::AudioSource::PlayClipAtPoint(GetWorld(), effect.sound, point);
}

void SoundManager::PlayClip(const rl::AssetPath& clip, const rl::Vector3& point, float volume, float minDistance) {
    rl::AudioSource* source = rl::AudioSource::PlayClipAtPoint(GetWorld(), clip, point, volume);
    // PlayClipAtPoint is not given a minimum distance, so it is set on the returned source and
    // ApplyMix is called after it.
    source->minDistance = minDistance;
    source->ApplyMix();
}

}  // namespace Pelotan
