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
    const uint64_t onLoaded = ad.loaded.AddListener([self] { if (auto* c = self.Get()) c->ShowInterstitialAd(); });
    const uint64_t onOpening = ad.opening.AddListener([] {});
    auto* raw = &ad;
    auto holder = std::make_shared<uint64_t>(0);
    *holder = ad.closed.AddListener([raw, onLoaded, onOpening, holder] {
        raw->loaded.RemoveListener(onLoaded);
        raw->opening.RemoveListener(onOpening);
        raw->closed.RemoveListener(*holder);
    });
    service.Load(ad, CreateAdRequest());
}

void AdmobInter::ShowInterstitialAd() {
    if (interstitialAd && interstitialAd->IsLoaded()) rl::AdService::Current().Show(*interstitialAd);
}

void AdmobInter::DestroyInterstitialAd() {
    if (!interstitialAd) return;
    rl::AdService::Current().Destroy(*interstitialAd);
    interstitialAd.reset();
}

}  // namespace Pelotan
