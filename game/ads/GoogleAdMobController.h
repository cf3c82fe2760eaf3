#pragma once
#include <memory>

#include "game/ads/AdComponentBase.h"

namespace Pelotan {

// The banner at the top of the screen: requested as soon as the advertising service is ready, and
// again whenever the race asks for one (AdmobCall).
class GoogleAdMobController : public AdComponentBase {
    RL_COMPONENT(GoogleAdMobController)
public:
    std::shared_ptr<rl::Advert> bannerView;
    // Ask for the banner as soon as the service is ready. A race turns it off: there the banner
    // comes only when AdmobCall asks (on the starting grid and in the replay).
    bool requestOnReady = true;

    static void Describe(rl::FieldTable<GoogleAdMobController>& f) { f.Add("requestOnReady", &GoogleAdMobController::requestOnReady); }

    void RequestBannerAd();
    void DestroyBannerAd();
    void OnDestroyed() override { DestroyBannerAd(); }

protected:
    void OnServiceReady() override {
        if (requestOnReady) RequestBannerAd();
    }
};

}  // namespace Pelotan
