#pragma once
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace Pelotan {

class GoogleAdMobController;
class RaceManager;
class controlHub;

// Decides when a race shows the banner: once on the starting grid when the track shows its grid,
// and in the replay whenever the player's bike has asked for one (the hub's admob flag). The
// banner goes when the race starts, so it never covers a race being ridden.
class AdmobCall : public rl::Component {
    RL_COMPONENT(AdmobCall)
public:
    rl::Ref<RaceManager> raceManager;
    rl::Ref<GoogleAdMobController> mobController;
    rl::Ref<controlHub> myVehicle;
    bool adView = false;

    static void Describe(rl::FieldTable<AdmobCall>& f);

    void OnUpdate() override;
};

}  // namespace Pelotan
