/*
 * Drives a bike's sounds from its physics state. OnFirstFrame finds the engine sources, adds one
 * source for skids and one for rolling, and starts the engine. OnUpdate then sets the engine mix
 * and runs UpdateTyres before UpdateSkid, so a skid that begins in this frame already has the clip
 * for its surface. If an essential part is missing, silent_ makes OnUpdate return at once.
 */
#include "game/vehicle/BikeAudio.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "game/vehicle/Wheels.h"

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
        .Add("outside", &BikeAudio::outside)
        .Add("surfaceSounds", &BikeAudio::surfaceSounds)
        .Add("rollingSound", &BikeAudio::rollingSound);
}

// At r = 0 the idle loop has pitch 1 and full volume and the high loop is silent; r = 0.75 gives
// idle pitch 1.75 at volume 0.25, and 0.75 for both high values. A ratio that is not finite counts
// as 0, and a wheel turning backwards sounds like one turning forwards.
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
    // One source in both roles would have its idle pitch and volume overwritten by the high loop's
    // in every update.
    if (engineSource && engineSource.Get() == highRPMAudio.Get()) note(true, "separate engine and high-revving sources");
    if (!missing.empty()) {
        // Only the hub, the bike and two distinct engine sources are essential; with just a clip
        // missing, the setup below still runs.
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

    // Skids get their own source, so starting, stopping or changing their clip leaves the engine
    // loops alone.
    auto* s = Object().AddComponent<rl::AudioSource>();
    s->loop = false;
    s->playOnAwake = false;
    s->clip = skid;
    s->pitch = 1;
    s->volume = 1;
    s->spatialBlend = 1;
    s->minDistance = high.minDistance;
    skidSound = s;

    auto* roll = Object().AddComponent<rl::AudioSource>();
    roll->loop = true;
    roll->playOnAwake = false;
    roll->volume = 0;
    roll->spatialBlend = 1;
    roll->minDistance = high.minDistance;
    roll->maxDistance = high.maxDistance;
    rollingSound = roll;

    engineSource->PlayOneShot(engineStartSound);
    playEngineWorkSound();
}

rl::Routine BikeAudio::playEngineWorkSound() {
    co_await rl::WaitSeconds{kStartSeconds};
    // The sources are looked up after the wait, since a reference may have become empty in the
    // meantime.
    if (rl::AudioSource* e = engineSource.Get()) {
        e->clip = IdleRPM;
        e->loop = true;
        e->Play();
    }
    if (rl::AudioSource* h = highRPMAudio.Get()) h->Play();
}

// The two flags remember the last frame's state, so Play is called when a slide or lock begins and
// not again while it lasts. Both wheels share one source.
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
        // At or below the quiet speed this branch runs whatever the tyre does, clearing the flag;
        // a tyre still loose when the bike speeds up again then counts as a new skid.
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
    // A maximum of 0 would divide by zero, so it is treated as an engine at rest.
    const Mix m = MixFor(max != 0 ? bike->EngineRPM / max : 0);
    engine->pitch = m.idlePitch;
    engine->volume = m.idleVolume;
    high->pitch = m.highPitch;
    high->volume = m.highVolume;
    // A restart cuts the running loop and goes through the start-up again; the routine brings the
    // loop back after kStartSeconds. The zero pitch lasts until the next update writes the mix.
    if (controlHub* hub = outside.Get(); hub && hub->restartBike) {
        engine->Stop();
        engine->pitch = 0;
        engine->PlayOneShot(engineStartSound);
        playEngineWorkSound();
    }
    // The bike physics gives its wheels their surface readers on its first frame.
    if (!rearSurface_)
        if (rl::WheelCollider* rear = bike->coll_rearWheel.Get()) rearSurface_ = rear->GetComponent<Wheels>();
    const Wheels* surface = rearSurface_.Get();
    const rl::WheelCollider* rear = bike->coll_rearWheel.Get();
    // Without a surface reader the empty path makes UpdateTyres pass over the scene's skid clip.
    UpdateTyres(surface ? surface->surfaceName : std::string(), surface ? surface->skidSound : rl::AssetPath{},
                rear && rear->IsGrounded(), bike->bikeSpeed);
    UpdateSkid(WheelSlip::Of(*bike));
}

void BikeAudio::UpdateTyres(const std::string& surfaceName, const rl::AssetPath& sceneSkid, bool grounded, float speedKmh) {
    const SurfaceSound* sound = SurfaceSound::For(surfaceSounds, surfaceName);
    // The scene's skid loop for a hard surface, else this surface's own scrabble, else the bike's skid.
    if (rl::AudioSource* s = skidSound.Get()) {
        const rl::AssetPath& want = !sceneSkid.Empty() ? sceneSkid : (sound && !sound->skid.Empty() ? sound->skid : skid);
        // The clip is changed only when the path differs, and a skid in progress is started again
        // with the new one, because UpdateSkid won't call Play while its flag is set.
        if (s->clip.path != want.path) {
            const bool playing = s->IsPlaying();
            s->clip = want;
            if (playing) s->Play();
        }
    }
    rl::AudioSource* roll = rollingSound.Get();
    if (!roll) return;
    const float speed = std::isfinite(speedKmh) ? std::fabs(speedKmh) : 0.0f;
    // On the ground at 50 km/h this gives 50 / 100, half the surface's volume; from 100 km/h it is
    // the whole. In the air, or without a rolling clip, it is 0.
    const float level = grounded && sound && !sound->rolling.Empty() ? std::min(1.0f, speed / kRollFullSpeed) * sound->volume : 0.0f;
    // Past this return sound is not null, as a level above 0 needs one; the lines below rely on
    // that.
    if (level <= 0) {
        if (roll->IsPlaying()) roll->Stop();
        roll->volume = 0;
        return;
    }
    if (roll->clip.path != sound->rolling.path) {
        roll->clip = sound->rolling;
        // Stopping here lets the IsPlaying test at the end start the new surface's loop.
        roll->Stop();
    }
    roll->volume = level;
    // The factor runs from 0.7 near standstill to 1.3 at 160 km/h and above; 80 km/h gives 0.7 +
    // 0.6 * 0.5 = 1.
    roll->pitch = sound->pitch * (0.7f + 0.6f * std::min(1.0f, speed / kRollTopSpeed));
    if (!roll->IsPlaying()) roll->Play();
}

}  // namespace Pelotan
