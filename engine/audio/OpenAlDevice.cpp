/*
 * Opens OpenAL either on the default sound card or as a loopback device whose mix is written to a
 * WAV file, and serves both through the same class. The two factories create device and context,
 * hand them to the private constructor and then set up one reverb effect and slot. Voices call
 * back for the context, the reverb slot and a buffer per clip, so the device must outlive them. In
 * a recorder, sound moves on only when MixOut asks for samples.
 */
#include "engine/audio/OpenAlDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx-presets.h>
#include <AL/efx.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/audio/OpenAlVoice.h"
#include "engine/core/Log.h"

namespace rl {
namespace {

// OpenAL Soft's own silent backend: as good as no device, and our null device keeps better time.
constexpr const char* kSilentBackendName = "No Output";

// The effects extension is reached through pointers looked up by name at run time, not by linking.
// Load succeeds only when all eight are found, so the users of the table need no check of their
// own.
struct EfxEntryPoints {
    LPALGENEFFECTS genEffects = nullptr;
    LPALDELETEEFFECTS deleteEffects = nullptr;
    LPALEFFECTI effecti = nullptr;
    LPALEFFECTF effectf = nullptr;
    LPALGENAUXILIARYEFFECTSLOTS genSlots = nullptr;
    LPALDELETEAUXILIARYEFFECTSLOTS deleteSlots = nullptr;
    LPALAUXILIARYEFFECTSLOTI sloti = nullptr;
    LPALAUXILIARYEFFECTSLOTF slotf = nullptr;

    // Needs a current context, which the device's constructor has bound before SetUpReverb gets
    // here.
    bool Load() {
        genEffects = reinterpret_cast<LPALGENEFFECTS>(alGetProcAddress("alGenEffects"));
        deleteEffects = reinterpret_cast<LPALDELETEEFFECTS>(alGetProcAddress("alDeleteEffects"));
        effecti = reinterpret_cast<LPALEFFECTI>(alGetProcAddress("alEffecti"));
        effectf = reinterpret_cast<LPALEFFECTF>(alGetProcAddress("alEffectf"));
        genSlots = reinterpret_cast<LPALGENAUXILIARYEFFECTSLOTS>(alGetProcAddress("alGenAuxiliaryEffectSlots"));
        deleteSlots = reinterpret_cast<LPALDELETEAUXILIARYEFFECTSLOTS>(alGetProcAddress("alDeleteAuxiliaryEffectSlots"));
        sloti = reinterpret_cast<LPALAUXILIARYEFFECTSLOTI>(alGetProcAddress("alAuxiliaryEffectSloti"));
        slotf = reinterpret_cast<LPALAUXILIARYEFFECTSLOTF>(alGetProcAddress("alAuxiliaryEffectSlotf"));
        return genEffects && deleteEffects && effecti && effectf && genSlots && deleteSlots && sloti && slotf;
    }
};
// One table for the whole process: each device that sets up reverb fills it again.
EfxEntryPoints gEfx;

EFXEAXREVERBPROPERTIES PresetProperties(ReverbPreset p) {
    switch (p) {
        case ReverbPreset::Room: return EFX_REVERB_PRESET_ROOM;
        case ReverbPreset::Hallway: return EFX_REVERB_PRESET_HALLWAY;
        case ReverbPreset::StoneCorridor: return EFX_REVERB_PRESET_STONECORRIDOR;
        case ReverbPreset::Cave: return EFX_REVERB_PRESET_CAVE;
        case ReverbPreset::Arena: return EFX_REVERB_PRESET_ARENA;
        case ReverbPreset::Hangar: return EFX_REVERB_PRESET_HANGAR;
        case ReverbPreset::Alley: return EFX_REVERB_PRESET_ALLEY;
        case ReverbPreset::City: return EFX_REVERB_PRESET_CITY;
        case ReverbPreset::Mountains: return EFX_REVERB_PRESET_MOUNTAINS;
        case ReverbPreset::ParkingLot: return EFX_REVERB_PRESET_PARKINGLOT;
        case ReverbPreset::SewerPipe: return EFX_REVERB_PRESET_SEWERPIPE;
        case ReverbPreset::Underwater: return EFX_REVERB_PRESET_UNDERWATER;
        // Off has no sound of its own; SetReverb mutes the slot and returns before it would ask
        // for these properties.
        case ReverbPreset::Off:
        case ReverbPreset::Generic: break;
    }
    return EFX_REVERB_PRESET_GENERIC;
}

// While probing for a device, the sound libraries write their own error lines (one per backend and
// configuration step tried) straight to the standard error; a machine without a sound card would
// greet the player with a dozen of them. They are held back here, unless the user asked the audio
// library for its log. Our own message says what happened.
class QuietProbe {
public:
    QuietProbe() {
        if (std::getenv("ALSOFT_LOGLEVEL")) return;
        ::setenv("ALSOFT_LOGLEVEL", "0", 0);  // read once, when the library first starts up
        // Pushes out text already buffered while it still goes to the real standard error.
        std::fflush(stderr);
        int sink = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (sink < 0) return;
        saved_ = ::dup(STDERR_FILENO);
        // Redirects only once a copy of the original exists, since without it there would be no
        // way back.
        if (saved_ >= 0) ::dup2(sink, STDERR_FILENO);
        ::close(sink);
    }
    ~QuietProbe() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    // A copy would restore and close the same saved descriptor a second time.
    QuietProbe(const QuietProbe&) = delete;
    QuietProbe& operator=(const QuietProbe&) = delete;

private:
    // The original standard error; -1 means nothing was redirected and the destructor has nothing
    // to undo.
    int saved_ = -1;
};

}  // namespace

std::unique_ptr<OpenAlDevice> OpenAlDevice::Open(std::string& error) {
    // Lives until the function returns, so creating the context is covered as well as opening the
    // device.
    QuietProbe quiet;
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        error = "no sound device could be opened";
        return nullptr;
    }
    const ALCchar* spec = alcGetString(device, ALC_DEVICE_SPECIFIER);
    std::string name = spec ? spec : "";
    // Treated as a failure so that AudioSystem::Create goes on to the null device.
    if (name == kSilentBackendName) {
        alcCloseDevice(device);
        error = "only a silent output is available";
        return nullptr;
    }
    // Key and value pairs ended by 0. The one auxiliary send asked for per source is what a voice
    // uses to feed the reverb slot.
    const ALCint attributes[] = {ALC_MAX_AUXILIARY_SENDS, 1, 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context) {
        alcCloseDevice(device);
        error = "the sound device \"" + name + "\" refused a playback context";
        return nullptr;
    }
    // The constructor is private, which rules out make_unique. From here on the object owns device
    // and context.
    auto out = std::unique_ptr<OpenAlDevice>(new OpenAlDevice(device, context, name));
    out->SetUpReverb();
    return out;
}

std::unique_ptr<OpenAlDevice> OpenAlDevice::OpenRecorder(const std::string& path, int sampleRate, std::string& error) {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        error = "the audio library cannot mix without a sound card";
        return nullptr;
    }
    // Loopback is an extension too, so its functions are looked up by name, with a null device
    // because none is open yet.
    auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!openLoopback || !supported || !render) {
        error = "the audio library's mixing-without-a-card entry points are missing";
        return nullptr;
    }
    ALCdevice* device = openLoopback(nullptr);
    if (!device) {
        error = "the audio library refused a device without a sound card";
        return nullptr;
    }
    // Asked before the context is made, because the attributes below demand exactly this format.
    if (!supported(device, sampleRate, ALC_STEREO_SOFT, ALC_SHORT_SOFT)) {
        alcCloseDevice(device);
        error = Str("the audio library cannot mix 16-bit stereo at ", sampleRate, " Hz");
        return nullptr;
    }
    // Stereo 16-bit must match the sample block in MixOut and the two channels given to the WAV
    // writer.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
                                 ALC_FREQUENCY, sampleRate, ALC_MAX_AUXILIARY_SENDS, 1, 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context) {
        alcCloseDevice(device);
        error = "the audio library refused a mixing context";
        return nullptr;
    }
    auto out = std::unique_ptr<OpenAlDevice>(new OpenAlDevice(device, context, "recorder"));
    // No explicit clean-up on failure: the destructor of out destroys the context and closes the
    // device.
    if (!out->recording_.Open(path, 2, sampleRate, error)) {
        error = Str("cannot write ", path, ": ", error);
        return nullptr;
    }
    // Set for a recorder alone; a null render_ is how MixOut knows that a sound card plays by
    // itself.
    out->render_ = render;
    out->sampleRate_ = sampleRate;
    out->SetUpReverb();
    return out;
}

void OpenAlDevice::MixOut(double seconds) {
    // Written as a negated comparison so that NaN is turned away together with zero and negative
    // times.
    if (!render_ || !recording_.IsOpen() || !(seconds > 0)) return;
    Bind();
    // Whole sample frames per call; the remainder carries on so the file keeps the run's length.
    pendingFrames_ += seconds * sampleRate_;
    // At 22050 Hz a step of 0.01 s is 220.5 frames: the first call renders 220 and keeps 0.5, the
    // next renders 221.
    size_t frames = size_t(pendingFrames_);
    pendingFrames_ -= double(frames);
    int16_t block[2 * 1024];
    while (frames > 0) {
        // Long steps go through the fixed block in pieces: 2500 frames become 1024, 1024 and 452.
        size_t n = std::min<size_t>(frames, 1024);
        render_(device_, block, ALCsizei(n));
        recording_.Write(block, n);
        frames -= n;
    }
}

bool OpenAlDevice::FinishRecording() { return recording_.Close(); }

OpenAlDevice::OpenAlDevice(ALCdevice* device, ALCcontext* context, std::string name)
    : device_(device), context_(context), name_(std::move(name)) {
    Bind();
    // Gain, pitch and direction come finished in VoiceParams, so OpenAL's own distance and Doppler
    // effects are switched off to keep them from being applied twice.
    alDistanceModel(AL_NONE);
    alDopplerFactor(0.0f);
}

// The order matters: effects and buffers are deleted while their context is current, then the
// context is released and destroyed, and the device closes last. Voices must be gone by now, since
// OpenAL refuses to delete a buffer that a source still holds.
OpenAlDevice::~OpenAlDevice() {
    recording_.Close();
    Bind();
    if (reverbSlot_) gEfx.deleteSlots(1, &reverbSlot_);
    if (reverbEffect_) gEfx.deleteEffects(1, &reverbEffect_);
    for (auto& [key, b] : buffers_) alDeleteBuffers(1, &b.id);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
}

void OpenAlDevice::Bind() const {
    // The current context is shared by the whole process, so another device may have changed it
    // since the last call.
    if (alcGetCurrentContext() != context_) alcMakeContextCurrent(context_);
}

void OpenAlDevice::SetUpReverb() {
    if (!alcIsExtensionPresent(device_, "ALC_EXT_EFX") || !gEfx.Load()) {
        Log::Info(Str("Audio: the device \"", name_, "\" has no effects extension; reverb zones will be silent"));
        return;
    }
    // Clears any older error, so the check below speaks for these calls alone.
    alGetError();
    gEfx.genEffects(1, &reverbEffect_);
    gEfx.effecti(reverbEffect_, AL_EFFECT_TYPE, AL_EFFECT_REVERB);
    gEfx.genSlots(1, &reverbSlot_);
    if (alGetError() != AL_NO_ERROR) {
        Log::Info(Str("Audio: the device \"", name_, "\" could not make a reverb effect; reverb zones will be silent"));
        if (reverbSlot_) gEfx.deleteSlots(1, &reverbSlot_);
        if (reverbEffect_) gEfx.deleteEffects(1, &reverbEffect_);
        // A zero slot is the mark for no reverb: SetReverb returns at once, SupportsReverb is
        // false and new voices make no send.
        reverbSlot_ = reverbEffect_ = 0;
        return;
    }
    // Starts muted; SetReverb raises the gain once a zone is heard.
    gEfx.slotf(reverbSlot_, AL_EFFECTSLOT_GAIN, 0.0f);
}

void OpenAlDevice::SetReverb(ReverbPreset preset, float mix) {
    if (!reverbSlot_) return;
    Bind();
    // Only the gain drops; the effect stays loaded, so coming back to the same preset costs one
    // call.
    if (mix <= 0 || preset == ReverbPreset::Off) {
        gEfx.slotf(reverbSlot_, AL_EFFECTSLOT_GAIN, 0.0f);
        return;
    }
    if (preset != loadedPreset_) {
        // The presets are made for the larger EAX reverb; only the values that the standard reverb
        // effect also has are passed on.
        EFXEAXREVERBPROPERTIES r = PresetProperties(preset);
        gEfx.effectf(reverbEffect_, AL_REVERB_DENSITY, r.flDensity);
        gEfx.effectf(reverbEffect_, AL_REVERB_DIFFUSION, r.flDiffusion);
        gEfx.effectf(reverbEffect_, AL_REVERB_GAIN, r.flGain);
        gEfx.effectf(reverbEffect_, AL_REVERB_GAINHF, r.flGainHF);
        gEfx.effectf(reverbEffect_, AL_REVERB_DECAY_TIME, r.flDecayTime);
        gEfx.effectf(reverbEffect_, AL_REVERB_DECAY_HFRATIO, r.flDecayHFRatio);
        gEfx.effectf(reverbEffect_, AL_REVERB_REFLECTIONS_GAIN, r.flReflectionsGain);
        gEfx.effectf(reverbEffect_, AL_REVERB_REFLECTIONS_DELAY, r.flReflectionsDelay);
        gEfx.effectf(reverbEffect_, AL_REVERB_LATE_REVERB_GAIN, r.flLateReverbGain);
        gEfx.effectf(reverbEffect_, AL_REVERB_LATE_REVERB_DELAY, r.flLateReverbDelay);
        gEfx.effectf(reverbEffect_, AL_REVERB_AIR_ABSORPTION_GAINHF, r.flAirAbsorptionGainHF);
        gEfx.effectf(reverbEffect_, AL_REVERB_ROOM_ROLLOFF_FACTOR, r.flRoomRolloffFactor);
        gEfx.effecti(reverbEffect_, AL_REVERB_DECAY_HFLIMIT, r.iDecayHFLimit);
        // A slot copies the effect when it is attached, so re-attach after every change.
        gEfx.sloti(reverbSlot_, AL_EFFECTSLOT_EFFECT, ALint(reverbEffect_));
        loadedPreset_ = preset;
    }
    gEfx.slotf(reverbSlot_, AL_EFFECTSLOT_GAIN, std::clamp(mix, 0.0f, 1.0f));
}

std::unique_ptr<AudioVoice> OpenAlDevice::CreateVoice() {
    Bind();
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    // Null means the device has run out of sources or failed; AudioSystem::NewVoice then supplies
    // a silent voice.
    if (alGetError() != AL_NO_ERROR) return nullptr;
    return std::make_unique<OpenAlVoice>(*this, source);
}

// Uploads a clip on first use and returns the same buffer to every voice afterwards. The result is
// 0, OpenAL's "no buffer", for a missing, empty or refused clip.
unsigned OpenAlDevice::BufferFor(const std::shared_ptr<const AudioClip>& clip) {
    if (!clip || clip->Empty()) return 0;
    if (auto it = buffers_.find(clip.get()); it != buffers_.end()) return it->second.id;
    Bind();
    alGetError();
    ALuint id = 0;
    alGenBuffers(1, &id);
    ALenum format = clip->channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    alBufferData(id, format, clip->samples.data(), ALsizei(clip->samples.size() * sizeof(int16_t)), clip->sampleRate);
    if (alGetError() != AL_NO_ERROR) {
        Log::Error(Str("Audio: the device refused the clip \"", clip->name, "\""));
        alDeleteBuffers(1, &id);
        id = 0;
    }
    // A refused clip is stored as well, with id 0, so it is logged once and not uploaded again.
    // Entries stay until the device goes, which keeps their clips in memory.
    buffers_[clip.get()] = Buffer{clip, id};
    return id;
}

}  // namespace rl
