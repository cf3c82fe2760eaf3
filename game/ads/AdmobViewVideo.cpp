#include "game/ads/AdmobViewVideo.h"

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/menu/PlayerData.h"
#include "game/menu/WebPages.h"

namespace Pelotan {

void AdmobViewVideo::Describe(rl::FieldTable<AdmobViewVideo>& f) {
    f.Add("BtnReward", &AdmobViewVideo::BtnReward).Add("TxtPoints", &AdmobViewVideo::TxtPoints);
}

void AdmobViewVideo::OnCreate() {
    // A failed load or show hides the offer: it never leaves a dead button on the menu.
    OnAdFailedToLoadEvent.AddListener([this](const std::string&) { HideOffer(); });
    OnAdFailedToShowEvent.AddListener([this](const std::string&) { HideOffer(); });
}

void AdmobViewVideo::OnFirstFrame() {
    RewardedAdBase::OnFirstFrame();
    rl::Ref<AdmobViewVideo> self(this);
    if (rl::Button* b = BtnReward.Get())
        b->onClick.AddListener([self] { if (auto* v = self.Get()) v->OnGetMorePointsClicked(); });
}

void AdmobViewVideo::OnGetMorePointsClicked() {
    if (rl::Button* b = BtnReward.Get()) {
        if (!b->interactable) return;  // one advertisement at a time
        b->interactable = false;
    }
    RequestAndLoadRewardedAd();
}

void AdmobViewVideo::OnRewardOpening(rl::Advert& ad) {
    // Paid once per advertisement: a repeated or late opening pays nothing more.
    if (!paid_.insert(ad.Id()).second) return;
    PlayerData::AdCurrency(kReward);
}

void AdmobViewVideo::OnRewardClosed(rl::Advert&) {
    if (rl::Button* b = BtnReward.Get()) b->interactable = true;
}

void AdmobViewVideo::HideOffer() {
    if (rl::Button* b = BtnReward.Get()) b->Object().SetActive(false);
}

void AdmobViewVideo::TermsOfUse() { WebPages::Open("TermsOfUse"); }
void AdmobViewVideo::PricacyPolicy() { WebPages::Open("PrivacyPolicy"); }

}  // namespace Pelotan
