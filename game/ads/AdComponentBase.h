#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/ads/AdRequest.h"
#include "engine/ads/AdSettings.h"
#include "engine/ads/Advert.h"
#include "engine/core/Component.h"
#include "engine/ui/UiEvent.h"

namespace Pelotan {

// What the four advertisement components share: the seven event lists the scene connects to, the
// service's set-up on the first frame, and the load request. The identifiers come from the build's
// advertising settings, never from code.
class AdComponentBase : public rl::Component {
public:
    rl::UiEvent<> OnAdLoadedEvent;
    rl::UiEvent<const std::string&> OnAdFailedToLoadEvent;
    rl::UiEvent<> OnAdOpeningEvent;
    rl::UiEvent<const std::string&> OnAdFailedToShowEvent;
    rl::UiEvent<> OnUserEarnedRewardEvent;
    rl::UiEvent<> OnAdClosedEvent;
    rl::UiEvent<> OnAdLeavingApplicationEvent;

    void OnFirstFrame() override;

    // A load request: the test devices, the sample keyword, not child-directed, the background colour.
    rl::AdRequest CreateAdRequest() const;
    // A plain request with no settings (nothing calls it).
    rl::AdRequest AdRequestBuild() const { return {}; }

    static const rl::AdSettings& Settings();

protected:
    // Runs when the service reports that it is ready (next frame).
    virtual void OnServiceReady() {}
    // Connects the advert's events to the event lists (each list fires for the events it names).
    void ConnectEvents(rl::Advert& ad, bool failedToShow, bool earnedReward);
    // Handlers that last until the advert closes: onClosed (may be empty) runs at the close, then
    // all three are disconnected.
    static void ConnectUntilClosed(rl::Advert& ad, std::function<void()> onLoaded, std::function<void()> onOpening,
                                   std::function<void()> onClosed);
};

}  // namespace Pelotan
