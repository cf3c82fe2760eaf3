#pragma once
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "game/audio/DefaultSounds.h"
#include "game/audio/MusicStart.h"

namespace Pelotan {

// The scene's sounds: the background playlist, the race's fixed cues, named one-shot effects,
// positioned one-shot clips, and the player's master volume from the stored preferences.
class SoundManager : public rl::Component {
    RL_COMPONENT(SoundManager)
public:
    static SoundManager* instance;

    rl::Ref<rl::AudioSource> audioSource;  // on this object; every cue and named effect plays through it
    DefaultSounds defaultSounds;
    std::vector<AdditionalGameSounds> additionalGameSounds;
    MusicStart musicStart = MusicStart::Immediate;
    PlayMode playMode = PlayMode::Order;
    float musicVolume = 0.25f;
    std::vector<rl::AssetPath> backgroundMusic;
    rl::Ref<rl::AudioSource> bgmAudio;  // made when the music starts
    int trackIndex = 0;
    int lastIndex = 0;

    static void Describe(rl::FieldTable<SoundManager>& f);

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnUpdate() override;
    void OnDestroyed() override;

    // Master volume = stored "MasterVolume", or 1 when nothing is stored.
    void SetVolume();
    void StartMusic();
    void PlayMusicTrack(int index);
    void NewRandomTrack();
    void PlayDefaultSound(const rl::AssetPath& clip);
    void PlaySound(const std::string& name, bool sound2D);
    void PlaySoundAtLocation(const std::string& name, const rl::Vector3& point);
    // A temporary "One shot audio" object at point, fully 3D, gone after the clip's length.
    void PlayClip(const rl::AssetPath& clip, const rl::Vector3& point, float volume, float minDistance);

private:
    rl::AudioSource* Source();
};

}  // namespace Pelotan
