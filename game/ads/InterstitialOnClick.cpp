/*
 * Links a button to an interstitial request, once, on the first frame.
 */
#include "game/ads/InterstitialOnClick.h"

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "game/ads/AdmobInter.h"

namespace Pelotan {

void InterstitialOnClick::Describe(rl::FieldTable<InterstitialOnClick>& f) { f.Add("interstitial", &InterstitialOnClick::interstitial); }

void InterstitialOnClick::OnFirstFrame() {
    auto* button = GetComponent<rl::Button>();
    if (!button) {
        rl::Log::Warning("InterstitialOnClick on \"" + Name() + "\": no button on its object; it asks for nothing");
        return;
    }
    // The listener captures a copy of the reference, not this component. Changing the field later
    // does not redirect the click, and a destroyed target makes it do nothing.
    rl::Ref<AdmobInter> ad = interstitial;
    button->onClick.AddListener([ad] {
        if (AdmobInter* a = ad.Get()) a->RequestAndLoadInterstitialAd();
    });
}

}  // namespace Pelotan
