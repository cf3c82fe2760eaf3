/*
 * Requests rewarded adverts and shows each when it loads, keeping earlier ones alive until they
 * finish.
 */
#include "game/ads/RewardedAdBase.h"

#include <algorithm>

#include "engine/ads/AdService.h"

namespace Pelotan {

void RewardedAdBase::RequestAndLoadRewardedAd() {
    // Drops finished adverts first. After a third request, for example, the first is gone if it
    // has closed, while a second still showing is kept.
    std::erase_if(earlier_, [](const std::shared_ptr<rl::Advert>& a) {
        return a->State() == rl::AdState::Closed || a->State() == rl::AdState::LoadFailed || a->State() == rl::AdState::Destroyed;
    });
    if (rewardedAd) earlier_.push_back(rewardedAd);
    rl::AdService& service = rl::AdService::Current();
    rewardedAd = service.Create(rl::AdFormat::Rewarded, Settings().rewardedUnitId);
    rl::Advert& ad = *rewardedAd;
    ConnectEvents(ad, true, true);
    rl::Ref<RewardedAdBase> self(this);
    rl::Advert* raw = &ad;
    // The handlers use their own advert, not rewardedAd, which a later request may already have
    // replaced.
    ConnectUntilClosed(
        ad, [self, raw] { if (self.Get()) rl::AdService::Current().Show(*raw); },
        [self, raw] { if (auto* c = self.Get()) c->OnRewardOpening(*raw); },
        [self, raw] { if (auto* c = self.Get()) c->OnRewardClosed(*raw); });
    service.Load(ad, CreateAdRequest());
}

void RewardedAdBase::ShowRewardedAd() {
    if (rewardedAd) rl::AdService::Current().Show(*rewardedAd);
}

}  // namespace Pelotan
