/*
 * Holds the plumbing shared by the advertisement components: settings, service start-up, load
 * requests and event forwarding. The first frame configures the service and then initialises it,
 * and readiness comes back through OnServiceReady. Derived classes create an advert, connect its
 * events here and only then load it. Callbacks hold a Ref to the component and check it, since an
 * advert or the service may report after the component has gone.
 */
#include "game/ads/AdComponentBase.h"

#include "engine/ads/AdPump.h"
#include "engine/ads/AdService.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"

namespace Pelotan {

const rl::AdSettings& AdComponentBase::Settings() {
    // A function-local static: the settings load on the first call and are shared by all
    // advertisement components, so later changes to the source are not picked up during the run.
    static const rl::AdSettings settings = rl::AdSettings::Load();
    return settings;
}

// A derived class that overrides this must call it, as AdmobViewVideo does, or the service is
// never initialised on its behalf.
void AdComponentBase::OnFirstFrame() {
    rl::AdPump::For(GetWorld());
    rl::AdService& service = rl::AdService::Current();
    // The player's setting: "ShowAds" 0 turns every advertisement off.
    service.SetEnabled(Settings().enabled && rl::Prefs::Instance().GetInt("ShowAds", 1) != 0);
    rl::AdRequestConfiguration config;
    config.childDirected = rl::AdRequestConfiguration::ChildDirected::Unspecified;
    config.testDeviceIds = {Settings().simulatorDeviceId, Settings().applicationId};
    // The configuration is set before Initialize so that it is already in place when the service
    // starts.
    service.SetRequestConfiguration(config);
    rl::Ref<AdComponentBase> self(this);
    service.Initialize([self] {
        if (AdComponentBase* c = self.Get()) c->OnServiceReady();
    });
}

rl::AdRequest AdComponentBase::CreateAdRequest() const {
    rl::AdRequest r;
    r.testDevices = {Settings().simulatorDeviceId, Settings().testDeviceId};
    r.keywords = {Settings().keyword};
    r.childDirected = false;
    r.extras["color_bg"] = "9B30FF";
    return r;
}

// The two flags select the optional forwards. Banners and interstitials pass false for both, so
// their OnAdFailedToShowEvent and OnUserEarnedRewardEvent lists stay silent.
void AdComponentBase::ConnectEvents(rl::Advert& ad, bool failedToShow, bool earnedReward) {
    rl::Ref<AdComponentBase> self(this);
    ad.loaded.AddListener([self] { if (auto* c = self.Get()) c->OnAdLoadedEvent.Invoke(); });
    ad.failedToLoad.AddListener([self](const std::string& m) { if (auto* c = self.Get()) c->OnAdFailedToLoadEvent.Invoke(m); });
    ad.opening.AddListener([self] { if (auto* c = self.Get()) c->OnAdOpeningEvent.Invoke(); });
    if (failedToShow)
        ad.failedToShow.AddListener([self](const std::string& m) { if (auto* c = self.Get()) c->OnAdFailedToShowEvent.Invoke(m); });
    // The reward amount is dropped; listeners learn only that a reward was earned.
    if (earnedReward)
        ad.earnedReward.AddListener([self](int) { if (auto* c = self.Get()) c->OnUserEarnedRewardEvent.Invoke(); });
    ad.closed.AddListener([self] { if (auto* c = self.Get()) c->OnAdClosedEvent.Invoke(); });
    ad.leavingApplication.AddListener([self] { if (auto* c = self.Get()) c->OnAdLeavingApplicationEvent.Invoke(); });
}

}  // namespace Pelotan

namespace Pelotan {

void AdComponentBase::ConnectUntilClosed(rl::Advert& ad, std::function<void()> onLoaded, std::function<void()> onOpening,
                                         std::function<void()> onClosed) {
    rl::Advert* raw = &ad;
    const uint64_t loadedId = ad.loaded.AddListener(std::move(onLoaded));
    const uint64_t openingId = ad.opening.AddListener(std::move(onOpening));
    // The close handler needs its own id, which is known only after AddListener returns. A plain
    // copy captured beforehand would stay 0, so handler and caller share one heap value that is
    // filled in afterwards.
    auto closedId = std::make_shared<uint64_t>(0);
    *closedId = ad.closed.AddListener([raw, loadedId, openingId, closedId, onClosed = std::move(onClosed)] {
        // Runs before the removals, and may be empty, as AdmobInter leaves it.
        if (onClosed) onClosed();
        raw->loaded.RemoveListener(loadedId);
        raw->opening.RemoveListener(openingId);
        raw->closed.RemoveListener(*closedId);
    });
}

}  // namespace Pelotan
