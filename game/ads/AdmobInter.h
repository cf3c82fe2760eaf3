#pragma once
#include <memory>

#include "game/ads/AdComponentBase.h"

namespace Pelotan {

// An interstitial advertisement, shown as soon as it has loaded; scene controls ask for one.
class AdmobInter : public AdComponentBase {
    RL_COMPONENT(AdmobInter)
public:
    std::shared_ptr<rl::Advert> interstitialAd;

    static void Describe(rl::FieldTable<AdmobInter>&) {}

    void RequestAndLoadInterstitialAd();
    // Shows it if it has loaded; otherwise nothing.
    void ShowInterstitialAd();
    void DestroyInterstitialAd();
    void OnDestroyed() override { DestroyInterstitialAd(); }
};

}  // namespace Pelotan
