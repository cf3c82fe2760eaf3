#include "game/vehicle/BikeAudio.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace Pelotan {

void BikeAudio::Describe(rl::FieldTable<BikeAudio>& f) {
    f.Add("linkToBike", &BikeAudio::linkToBike)
        .Add("lastGear", &BikeAudio::lastGear)
        .Add("highRPMAudio", &BikeAudio::highRPMAudio)
        .Add("skidSound", &BikeAudio::skidSound)
        .Add("engineStartSound", &BikeAudio::engineStartSound)
        .Add("IdleRPM", &BikeAudio::IdleRPM)
        .Add("skid", &BikeAudio::skid)
        .Add("isSkidingFront", &BikeAudio::isSkidingFront)
        .Add("isSkidingRear", &BikeAudio::isSkidingRear)
        .Add("engineSource", &BikeAudio::engineSource)
        .Add("outside", &BikeAudio::outside);
}

BikeAudio::Mix BikeAudio::MixFor(float r) {
    if (!std::isfinite(r)) r = 0;
    r = std::fabs(r);
    return Mix{r + 1, 1 - r, r, r};
}

void BikeAudio::OnFirstFrame() {
    outside = GetComponent<controlHub>();
    linkToBike = GetComponent<BikeController>();
    engineSource = GetComponent<rl::AudioSource>();
    // A template without its sound parts rides on silently; say once what it lacks.
    std::string missing;
    auto note = [&](bool absent, const char* what) {
        if (absent) missing += missing.empty() ? what : std::string(", ") + what;
    };
    note(!outside, "controlHub");
    note(!linkToBike, "BikeController");
    note(!engineSource, "engine audio source");
    note(!highRPMAudio, "highRPMAudio");
    note(engineStartSound.Empty(), "engineStartSound");
    note(IdleRPM.Empty(), "IdleRPM");
    note(skid.Empty(), "skid");
    if (engineSource && engineSource.Get() == highRPMAudio.Get()) note(true, "separate engine and high-revving sources");
    if (!missing.empty()) {
        silent_ = !outside || !linkToBike || !engineSource || !highRPMAudio || engineSource.Get() == highRPMAudio.Get();
        rl::Log::Warning("BikeAudio on \"" + Name() + "\": no " + missing +
                         (silent_ ? "; the bike rides silently" : "; those sounds stay silent"));
        if (silent_) return;
    }
    rl::AudioSource& high = *highRPMAudio;
    high.loop = true;
    high.playOnAwake = false;
    high.pitch = 0;
    high.volume = 0;
    high.spatialBlend = 1;

    auto* s = Object().AddComponent<rl::AudioSource>();
    s->loop = false;
    s->playOnAwake = false;
    s->clip = skid;
    s->pitch = 1;
    s->volume = 1;
    s->spatialBlend = 1;
    s->minDistance = high.minDistance;
    skidSound = s;

    engineSource->PlayOneShot(engineStartSound);
    playEngineWorkSound();
}

rl::Routine BikeAudio::playEngineWorkSound() {
    co_await rl::WaitSeconds{kStartSeconds};
    if (rl::AudioSource* e = engineSource.Get()) {
        e->clip = IdleRPM;
        e->loop = true;
        e->Play();
    }
    if (rl::AudioSource* h = highRPMAudio.Get()) h->Play();
}

void BikeAudio::UpdateSkid(const WheelSlip& slip) {
    rl::AudioSource* s = skidSound.Get();
    auto start = [&] {
        if (s) s->Play();
    };
    auto stop = [&] {
        if (s) s->Stop();
    };
    const bool rearLoose = slip.rearSidewaysStiffness < WheelSlip::kRearSlideStiffness;
    const bool moving = slip.speed > WheelSlip::kQuietSpeed;
    if (rearLoose && !isSkidingRear && moving) {
        start();
        isSkidingRear = true;
    } else if ((!rearLoose && isSkidingRear) || !moving) {
        stop();
        isSkidingRear = false;
    }
    const bool frontLocked = slip.frontBrakeTorque >= slip.frontLockTorque;
    if (frontLocked && !isSkidingFront && moving) {
        start();
        isSkidingFront = true;
    } else if ((!frontLocked && isSkidingFront) || !moving) {
        stop();
        isSkidingFront = false;
    }
}

void BikeAudio::OnUpdate() {
    if (silent_) return;
    BikeController* bike = linkToBike.Get();
    rl::AudioSource* engine = engineSource.Get();
    rl::AudioSource* high = highRPMAudio.Get();
    if (!bike || !engine || !high) return;
    const float max = bike->MaxEngineRPM;
    const Mix m = MixFor(max != 0 ? bike->EngineRPM / max : 0);
    engine->pitch = m.idlePitch;
    engine->volume = m.idleVolume;
    high->pitch = m.highPitch;
    high->volume = m.highVolume;
    if (controlHub* hub = outside.Get(); hub && hub->restartBike) {
        engine->Stop();
        engine->pitch = 0;
        engine->PlayOneShot(engineStartSound);
        playEngineWorkSound();
    }
    UpdateSkid(WheelSlip::Of(*bike));
}

}  // namespace Pelotan
