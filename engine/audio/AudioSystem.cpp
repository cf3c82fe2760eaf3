/*
 * Runs the sound of one world on a single device, real, recording or null. Sources, listeners and
 * reverb zones register themselves as plain pointers that are not owned here, so each must be
 * removed before it dies. At the end of a frame the listener pose is taken first, then the reverb
 * is chosen from its position, then the sources refresh, and last the device mixes. Volume changes
 * skip that cycle and reach the sources directly.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioReverbZone.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/audio/NullVoice.h"
#include "engine/audio/OpenAlDevice.h"
#include "engine/core/Log.h"

namespace rl {

AudioSystem::AudioSystem(std::unique_ptr<AudioDevice> device) : device_(std::move(device)) {
    // Keeps device_ non-null for good; the other methods dereference it without a check.
    if (!device_) device_ = std::make_unique<NullAudioDevice>();
}

AudioSystem::~AudioSystem() {
    // Voices belong to the device and must go before it.
    for (AudioSource* s : sources_) s->Detach();
}

std::unique_ptr<AudioSystem> AudioSystem::Create(DeviceChoice choice) {
    if (choice == DeviceChoice::Default) {
        std::string error;
        if (auto device = OpenAlDevice::Open(error)) {
            Log::Info(Str("Audio: playing on \"", device->Name(), "\""));
            return std::make_unique<AudioSystem>(std::move(device));
        }
        Log::Warning(Str("Sound is off: ", error, "."));
    } else {
        Log::Info("Audio: sounds go to the null audio device");
    }
    // Reached both by choice and after a failed open, so the caller gets a working system either
    // way.
    return std::make_unique<AudioSystem>(std::make_unique<NullAudioDevice>());
}

std::unique_ptr<AudioSystem> AudioSystem::CreateRecorder(const std::string& wavPath, int sampleRate) {
    std::string error;
    if (auto device = OpenAlDevice::OpenRecorder(wavPath, sampleRate, error)) {
        Log::Info(Str("Audio: what the listener hears goes to ", wavPath));
        return std::make_unique<AudioSystem>(std::move(device));
    }
    Log::Error(Str("Audio: no sound file is written (", error, "); sounds go to the null audio device"));
    return std::make_unique<AudioSystem>(std::make_unique<NullAudioDevice>());
}

bool AudioSystem::FinishRecording() {
    // A null device fails the cast, which makes the result false.
    auto* recorder = dynamic_cast<OpenAlDevice*>(device_.get());
    return recorder && recorder->FinishRecording();
}

AudioSystem& AudioSystem::Of(World& world) {
    if (AudioSystem* s = world.Service<AudioSystem>()) return *s;
    // Static, so the notice appears once per process and not once per world.
    static bool noticed = false;
    if (!noticed) {
        Log::Info("Audio: a world without an audio system uses the null audio device");
        noticed = true;
    }
    return *world.AddService(std::make_unique<AudioSystem>(std::make_unique<NullAudioDevice>()));
}

void AudioSystem::SetMasterVolume(float volume) {
    // NaN would pass through clamp unchanged, so a value that is not finite is turned into silence
    // first.
    masterVolume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    // A pause mutes at once, not at the end of the frame.
    for (AudioSource* s : sources_) s->ApplyMix();
}

std::shared_ptr<const AudioClip> AudioSystem::Clip(const AssetPath& path) {
    if (path.Empty()) {
        static const auto empty = std::make_shared<const AudioClip>();
        return empty;
    }
    return clips_.Get(path.path);
}

AudioListener* AudioSystem::ActiveListener() const { return listeners_.empty() ? nullptr : listeners_.front(); }

std::unique_ptr<AudioVoice> AudioSystem::NewVoice() {
    if (auto v = device_->CreateVoice()) return v;
    // Logged once per system; later shortages quietly get a NullVoice too, so callers never
    // receive null.
    if (!voiceShortageLogged_) {
        Log::Warning(Str("Audio: the device \"", device_->Name(), "\" has no channel left; extra sounds are silent"));
        voiceShortageLogged_ = true;
    }
    return std::make_unique<NullVoice>();
}

void AudioSystem::AddSource(AudioSource* s) {
    if (std::find(sources_.begin(), sources_.end(), s) == sources_.end()) sources_.push_back(s);
}

void AudioSystem::RemoveSource(AudioSource* s) { std::erase(sources_, s); }

void AudioSystem::AddListener(AudioListener* l) {
    if (std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end()) return;
    if (!listeners_.empty())
        Log::Warning(Str("Audio: more than one audio listener; the one on \"", l->Name(), "\" is ignored while the one on \"",
                         listeners_.front()->Name(), "\" is active"));
    // Order of registration decides: when the front listener is removed, the next in line becomes
    // active.
    listeners_.push_back(l);
}

void AudioSystem::RemoveListener(AudioListener* l) {
    std::erase(listeners_, l);
    // Another listener taking over is a cut, not a flight at the speed between the two.
    hasListenerPosition_ = false;
}

void AudioSystem::AddZone(AudioReverbZone* z) {
    if (std::find(zones_.begin(), zones_.end(), z) == zones_.end()) zones_.push_back(z);
}

void AudioSystem::RemoveZone(AudioReverbZone* z) { std::erase(zones_, z); }

void AudioSystem::UpdateListener(double gameSeconds) {
    AudioListener* l = ActiveListener();
    if (!l) {
        hasListenerPosition_ = false;
        // Position and rotation keep their last values without a listener, and the zones are still
        // weighed at that spot.
        listener_.velocity = Vector3{};
        return;
    }
    listener_.position = l->GetTransform().Position();
    listener_.rotation = l->GetTransform().Rotation();
    if (!hasListenerPosition_) listener_.velocity = Vector3{};
    else listener_.velocity = SpatialMix::MeasuredVelocity(lastListenerPosition_, listener_.position, gameSeconds, listener_.velocity);
    // With no game time passed the old position stays, so a move made during a pause is measured
    // in the next frame that has time.
    if (!hasListenerPosition_ || gameSeconds > 0) lastListenerPosition_ = listener_.position;
    hasListenerPosition_ = true;
}

void AudioSystem::UpdateReverb() {
    ReverbPreset preset = ReverbPreset::Off;
    float mix = 0;
    for (AudioReverbZone* z : zones_) {
        float w = z->WeightAt(listener_.position);
        // The strongest zone wins outright and nothing is blended. Weights 0.3, 0.7, 0.7 pick the
        // second zone at 0.7, as a tie keeps the earlier one; weight 0 never wins.
        if (w > mix) {
            mix = w;
            preset = z->preset;
        }
    }
    if (preset == reverbPreset_ && mix == reverbMix_) return;
    reverbPreset_ = preset;
    reverbMix_ = mix;
    device_->SetReverb(preset, mix);
}

void AudioSystem::EndOfFrame(World& world) {
    // Game time measures the listener's motion, while the unscaled time below drives the mix, so a
    // recording keeps growing while the game is paused.
    const double game = world.time.frameDelta;
    UpdateListener(game);
    UpdateReverb();
    double seconds = world.time.unscaledDelta;
    for (AudioSource* s : sources_) s->Refresh(seconds, game);
    device_->MixOut(seconds);
}

}  // namespace rl
