#pragma once
#include <memory>
#include <vector>

#include "game/ads/AdComponentBase.h"

namespace Pelotan {

// A rewarded advertisement, asked for by the player's click and shown as soon as it has loaded.
// What happens when it opens and when it closes is the component's own.
class RewardedAdBase : public AdComponentBase {
public:
    std::shared_ptr<rl::Advert> rewardedAd;

    void OnGetMorePointsClicked() { RequestAndLoadRewardedAd(); }
    void ShowRewardedAd();

protected:
    void RequestAndLoadRewardedAd();
    virtual void OnRewardOpening(rl::Advert&) {}
    virtual void OnRewardClosed(rl::Advert&) {}

private:
    // A new request does not destroy the one before: it may still be showing, and closes on its own.
    std::vector<std::shared_ptr<rl::Advert>> earlier_;
};

}  // namespace Pelotan
