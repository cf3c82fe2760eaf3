#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClipCache.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/SpatialMix.h"
#include "engine/core/Field.h"
#include "engine/core/World.h"

namespace rl {

class AudioSource;
class AudioListener;
class AudioReverbZone;

// The world's sound output: one device, the master volume, the clip cache, and at the end of every
// frame the listener pose, reverb zones and every source's gain, pitch and direction.
class AudioSystem : public WorldSystem {
public:
    enum class DeviceChoice { Default, Null };

    explicit AudioSystem(std::unique_ptr<AudioDevice> device);
    ~AudioSystem() override;
    // Default tries the system's sound device and falls back to the null device with a notice.
    static std::unique_ptr<AudioSystem> Create(DeviceChoice choice);
    // Plays to no sound card: what the listener hears goes to a 16-bit stereo WAV file at wavPath.
    // Falls back to the null device with a logged error when that cannot be done.
    static std::unique_ptr<AudioSystem> CreateRecorder(const std::string& wavPath, int sampleRate = 44100);
    // Finishes a recorder's file at once (it is also finished when the system goes); false when
    // there is no recording or it could not be written.
    bool FinishRecording();
    // The world's audio system; a world without one gets a null-device system on first use.
    static AudioSystem& Of(World& world);

    AudioDevice& Device() { return *device_; }
    bool IsNullDevice() const { return device_->IsNull(); }

    // 0 silences everything, 1 is full volume; applies to every playing sound at once.
    void SetMasterVolume(float volume);
    float MasterVolume() const { return masterVolume_; }

    // The clip at an asset path ("Sounds/Click.wav"); an empty clip when it cannot be loaded.
    std::shared_ptr<const AudioClip> Clip(const AssetPath& path);

    AudioListener* ActiveListener() const;
    const ListenerPose& Listener() const { return listener_; }
    ReverbPreset ActiveReverb() const { return reverbPreset_; }
    float ReverbMix() const { return reverbMix_; }

    // A voice for a source; a silent stand-in (with a logged warning) when the device has none left.
    std::unique_ptr<AudioVoice> NewVoice();
    VoiceParams MixFor(const SourceSettings& settings) const { return SpatialMix::Resolve(settings, listener_, masterVolume_); }

    // Component bookkeeping.
    void AddSource(AudioSource* s);
    void RemoveSource(AudioSource* s);
    void AddListener(AudioListener* l);
    void RemoveListener(AudioListener* l);
    void AddZone(AudioReverbZone* z);
    void RemoveZone(AudioReverbZone* z);

    void EndOfFrame(World& world) override;
    int Order() const override { return 100; }

private:
    void UpdateListener(double gameSeconds);
    void UpdateReverb();

    std::unique_ptr<AudioDevice> device_;
    AudioClipCache clips_;
    float masterVolume_ = 1;
    ListenerPose listener_;
    Vector3 lastListenerPosition_{};
    bool hasListenerPosition_ = false;
    ReverbPreset reverbPreset_ = ReverbPreset::Off;
    float reverbMix_ = 0;
    bool voiceShortageLogged_ = false;
    std::vector<AudioSource*> sources_;
    std::vector<AudioListener*> listeners_;  // the first one is active
    std::vector<AudioReverbZone*> zones_;
};

}  // namespace rl
