/*
 * Keeps at most one banner: a new request destroys the old one, then creates, connects and loads
 * its replacement.
 */
#include "game/ads/GoogleAdMobController.h"

#include "engine/ads/AdService.h"

namespace Pelotan {

void GoogleAdMobController::RequestBannerAd() {
    DestroyBannerAd();
    rl::AdService& service = rl::AdService::Current();
    bannerView = service.Create(rl::AdFormat::Banner, Settings().bannerUnitId);
    ConnectEvents(*bannerView, false, false);
    // Loading comes last so that the listeners are already connected when the result arrives.
    service.Load(*bannerView, CreateAdRequest());
}

void GoogleAdMobController::DestroyBannerAd() {
    if (!bannerView) return;
    rl::AdService::Current().Destroy(*bannerView);
    bannerView.reset();
}

}  // namespace Pelotan
