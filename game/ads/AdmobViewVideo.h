#pragma once
#include <cstdint>
#include <set>

#include "engine/core/Handle.h"
#include "game/ads/RewardedAdBase.h"

namespace rl {
class Button;
class Text;
}  // namespace rl

namespace Pelotan {

// The menu's "watch an advertisement for currency" offer. A click disables the offer's button and
// asks for a rewarded advertisement; it pays kReward currency when the advertisement opens (also
// when the player closes it early), once per advertisement whatever the service repeats; the
// button comes back when it closes. An advertisement that cannot be had hides the offer.
class AdmobViewVideo : public RewardedAdBase {
    RL_COMPONENT(AdmobViewVideo)
public:
    static constexpr int kReward = 50;

    rl::Ref<rl::Button> BtnReward;
    rl::Ref<rl::Text> TxtPoints;  // shown by the scene, not written here

    static void Describe(rl::FieldTable<AdmobViewVideo>& f);

    void OnCreate() override;
    // Binds the offer's button to OnGetMorePointsClicked.
    void OnFirstFrame() override;
    void OnGetMorePointsClicked();
    void TermsOfUse();
    void PricacyPolicy();

protected:
    void OnRewardOpening(rl::Advert& ad) override;
    void OnRewardClosed(rl::Advert& ad) override;

private:
    void HideOffer();
    std::set<uint64_t> paid_;
};

}  // namespace Pelotan
