#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "game/menu/TimeRaceType.h"
#include "game/vehicle/controlHub.h"

namespace Pelotan {

// On the bike: the headlight burns all night, and by day inside tunnels; a tunnel turns the echo of
// the bike's reverb zone on; touching water puts the bike back on the road half a second later.
class NightTunel : public rl::Component {
    RL_COMPONENT(NightTunel)
public:
    std::string time;
    rl::Ref<rl::SceneObject> headlight;
    rl::Ref<rl::SceneObject> audio;
    rl::Ref<controlHub> myVehicle;

    static void Describe(rl::FieldTable<NightTunel>& f);
    void OnEnable() override;
    void OnFirstFrame() override;
    void OnTriggerEnter(rl::Collider& other) override;
    void OnTriggerExit(rl::Collider& other) override;

    // Turns the reverb zone on the object on or off (also used by the tunnels' own echo zones).
    static void SetEcho(rl::SceneObject* audio, bool on);
    // Waits 0.5 s, raises the hub's respawn flag for 0.01 s; runs to its end once started.
    static rl::Routine RespawnFromWater(rl::Component& owner, rl::Ref<controlHub> hub);

private:
    void ShowHeadlight(bool on);
};

}  // namespace Pelotan
