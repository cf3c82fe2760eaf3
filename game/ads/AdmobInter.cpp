/*
 * Runs one interstitial at a time through request, load, show and destroy. The load event triggers
 * the showing.
 */
#include "game/ads/AdmobInter.h"

#include "engine/ads/AdService.h"

namespace Pelotan {

void AdmobInter::RequestAndLoadInterstitialAd() {
    DestroyInterstitialAd();
    rl::AdService& service = rl::AdService::Current();
    interstitialAd = service.Create(rl::AdFormat::Interstitial, Settings().interstitialUnitId);
    rl::Advert& ad = *interstitialAd;
    ConnectEvents(ad, false, false);
    // Shown once loaded; the extra handlers go when it closes.
    rl::Ref<AdmobInter> self(this);
    // The opening handler is an empty lambda, not nullptr, because it goes straight to
    // AddListener; only the close handler is checked before it is called.
    ConnectUntilClosed(ad, [self] { if (auto* c = self.Get()) c->ShowInterstitialAd(); }, [] {}, nullptr);
    service.Load(ad, CreateAdRequest());
}

void AdmobInter::ShowInterstitialAd() {
    if (interstitialAd && interstitialAd->IsLoaded()) rl::AdService::Current().Show(*interstitialAd);
}

// Does nothing when no advert is held, so a request, a scene control and OnDestroyed can each call
// it.
void AdmobInter::DestroyInterstitialAd() {
    if (!interstitialAd) return;
    rl::AdService::Current().Destroy(*interstitialAd);
    interstitialAd.reset();
}

}  // namespace Pelotan
