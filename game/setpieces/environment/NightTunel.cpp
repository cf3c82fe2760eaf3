/*
 * Reads the stored time of day when enabled, then reacts to trigger volumes by their tag. "Tunel"
 * switches the echo and, by day, the headlight; "WaterCrash" starts a timed pulse of the respawn
 * flag on the hub found among the parents. The echo and respawn helpers are static so that other
 * components can share them.
 */
#include "game/setpieces/environment/NightTunel.h"

#include "engine/audio/AudioReverbZone.h"
#include "engine/physics/Collider.h"
#include "game/setpieces/environment/TimeOfDay.h"

namespace Pelotan {

void NightTunel::Describe(rl::FieldTable<NightTunel>& f) {
    f.Add("time", &NightTunel::time)
        .Add("headlight", &NightTunel::headlight)
        .Add("audio", &NightTunel::audio)
        .Add("myVehicle", &NightTunel::myVehicle);
}

void NightTunel::OnEnable() {
    time = StoredTimeOfDay() == TimeRaceType::Night ? "Night" : "Day";
    ShowHeadlight(time != "Day");
}

void NightTunel::OnFirstFrame() { myVehicle = GetComponentInParent<controlHub>(); }

void NightTunel::ShowHeadlight(bool on) {
    if (rl::SceneObject* h = headlight.Get()) h->SetActive(on);
}

void NightTunel::SetEcho(rl::SceneObject* audio, bool on) {
    if (!audio) return;
    if (auto* zone = audio->GetComponent<rl::AudioReverbZone>()) zone->SetEnabled(on);
}

// hub is taken by value so that it lives in the routine across the waits, and it is looked up
// again after each one because the vehicle may be gone by then.
rl::Routine NightTunel::RespawnFromWater(rl::Component& owner, rl::Ref<controlHub> hub) {
    (void)owner;  // the routine belongs to it: it ends with the owner's object
    co_await rl::WaitSeconds{0.5f};
    if (controlHub* h = hub.Get()) h->respawn = true;
    co_await rl::WaitSeconds{0.01f};
    if (controlHub* h = hub.Get()) h->respawn = false;
}

void NightTunel::OnTriggerEnter(rl::Collider& other) {
    const std::string& tag = other.Object().Tag();
    if (tag == "Tunel") {
        SetEcho(audio.Get(), true);
        if (time == "Day") ShowHeadlight(true);
    } else if (tag == "WaterCrash") {
        RespawnFromWater(*this, myVehicle);
    }
}

void NightTunel::OnTriggerExit(rl::Collider& other) {
    const std::string& tag = other.Object().Tag();
    if (tag == "Tunel") {
        SetEcho(audio.Get(), false);
        // By night the headlight must stay on after the tunnel, hence the test for day.
        if (time == "Day") ShowHeadlight(false);
    } else if (tag == "WaterCrash") {
        // This does not stop a routine that is still waiting: a bike that leaves the water after
        // 0.2 s still gets its respawn at 0.5 s.
        if (controlHub* h = myVehicle.Get()) h->respawn = false;
    }
}

}  // namespace Pelotan
