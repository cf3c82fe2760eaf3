#pragma once
#include <memory>
#include <vector>

#include "engine/audio/AudioVoice.h"
#include "engine/core/Component.h"
#include "engine/core/Field.h"

namespace rl {

class AudioSystem;
struct ListenerPose;

// Plays a clip at its object's position. Field changes (volume, pitch, blend, ...) reach the device
// at the end of the frame; Play, Stop and the one-shots act at once.
class AudioSource : public Component {
    RL_COMPONENT(AudioSource)
public:
    AssetPath clip;
    bool playOnAwake = true;   // plays whenever the source becomes enabled
    bool loop = false;
    bool mute = false;
    float volume = 1;          // 0..1
    float pitch = 1;           // playback rate; 2 plays an octave up and twice as fast
    float spatialBlend = 0;    // 0 = 2D, 1 = fully 3D
    float minDistance = 1;     // full volume up to here
    float maxDistance = 500;   // no further fall-off beyond here
    float dopplerLevel = 1;    // pitch shift from motion against the listener (3D part only); 0 = none

    static void Describe(FieldTable<AudioSource>& f);

    void Play();
    void Stop();
    void Pause();
    void UnPause();
    // Plays clip once over whatever the source plays, at volume x volumeScale; Stop ends it too.
    void PlayOneShot(const AssetPath& oneShot, float volumeScale = 1);
    // The clip or a one-shot is sounding (a paused source is not playing).
    bool IsPlaying() const;
    bool IsPaused() const;
    // Position in the clip, seconds.
    float Time() const;
    void SetTime(float seconds);
    // Length of the clip at pitch 1 (0 when it cannot be loaded).
    float ClipLength();
    // What the device was last told for the clip (gain with master volume, pitch, direction), or
    // nullptr before the source first played.
    const VoiceParams* Output() const;
    size_t OneShotCount() const { return oneShots_.size(); }
    const VoiceParams& OneShotOutput(size_t i) const { return oneShots_.at(i).voice->Params(); }

    // Plays clip once from a temporary object named "One shot audio" at point, fully 3D, which
    // destroys itself after the clip's length divided by pitch. Returns its source.
    static AudioSource* PlayClipAtPoint(World& world, const AssetPath& clip, const Vector3& point, float volume = 1,
                                        float pitch = 1);

    // Called by the audio system: pushes the current settings to the device (at once when the master
    // volume changes), and at the end of every frame moves playback on.
    void ApplyMix();
    // gameSeconds is the frame's scaled time, over which the object's velocity is measured.
    void Refresh(double realSeconds, double gameSeconds);
    // The object's velocity as the mixer hears it (from its last two frames).
    const Vector3& Velocity() const { return velocity_; }
    // The audio system is going away: drop every voice.
    void Detach();

    void OnEnable() override;
    void OnDisable() override;

private:
    struct OneShot {
        std::unique_ptr<AudioVoice> voice;
        float volumeScale;
    };
    bool CanPlay(const char* what) const;
    AudioVoice& Voice();
    void LoadClip();
    VoiceParams Mix(float volumeScale) const;

    AudioSystem* system_ = nullptr;
    std::unique_ptr<AudioVoice> voice_;
    AssetPath loadedClip_;
    bool clipLoaded_ = false;
    std::vector<OneShot> oneShots_;
    Vector3 lastPosition_{};
    Vector3 velocity_{};
    bool hasLastPosition_ = false;
};

}  // namespace rl
