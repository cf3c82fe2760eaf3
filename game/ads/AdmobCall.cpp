/*
 * Polls the race state each frame and turns it into banner requests and removals. It finds the
 * race manager, the banner component and the player's hub by tag, and retries until they exist.
 */
#include "game/ads/AdmobCall.h"

#include "engine/core/World.h"
#include "game/ads/GoogleAdMobController.h"
#include "game/race/RaceManager.h"
#include "game/vehicle/controlHub.h"

namespace Pelotan {

void AdmobCall::Describe(rl::FieldTable<AdmobCall>& f) { f.Add("adView", &AdmobCall::adView); }

void AdmobCall::OnUpdate() {
    if (!raceManager)
        if (rl::SceneObject* o = GetWorld().FindWithTag("RACEMAN")) {
            raceManager = o->GetComponent<RaceManager>();
            mobController = o->GetComponent<GoogleAdMobController>();
        }
    if (!myVehicle)
        if (rl::SceneObject* p = GetWorld().FindWithTag("Player")) myVehicle = p->GetComponent<controlHub>();
    RaceManager* race = raceManager.Get();
    GoogleAdMobController* banner = mobController.Get();
    // Both are needed: without a race manager and a banner component nothing is decided this
    // frame.
    if (!race || !banner) return;
    const RaceState state = race->_raceState;
    // adView makes this happen once. Without it every frame on the grid would destroy the banner
    // and request a new one.
    if (state == RaceState::StartingGrid && race->showStartingGrid && !adView) {
        banner->RequestBannerAd();
        adView = true;
    } else if (state == RaceState::Racing && banner->bannerView) {
        banner->DestroyBannerAd();
    } else if (state == RaceState::Replay) {
        if (controlHub* hub = myVehicle.Get(); hub && hub->admob) {
            banner->RequestBannerAd();
            // Clearing the hub's flag uses up the request, so one flag gives one banner rather
            // than one per frame.
            hub->admob = false;
            adView = false;
        }
    }
}

}  // namespace Pelotan
