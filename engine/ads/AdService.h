#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/ads/AdRequest.h"
#include "engine/ads/Advert.h"

namespace rl {

// The advertising service the game talks to. Everything it reports comes back through the adverts'
// events and the initialisation callback, on the main thread, when Pump runs (once a frame).
class AdService {
public:
    virtual ~AdService() = default;

    virtual void SetRequestConfiguration(const AdRequestConfiguration& config) = 0;
    // onComplete runs at the next pump.
    virtual void Initialize(std::function<void()> onComplete) = 0;
    virtual std::shared_ptr<Advert> Create(AdFormat format, const std::string& unitId) = 0;
    virtual void Load(Advert& ad, const AdRequest& request) = 0;
    // Shows a loaded interstitial or rewarded advertisement; a banner shows itself once loaded.
    virtual void Show(Advert& ad) = 0;
    virtual void Destroy(Advert& ad) = 0;
    // Delivers what has come due by `now` (seconds of real time).
    virtual void Pump(double now) = 0;
    // Whether an advertisement covers the screen, and the player closing it (its close button,
    // or Cancel / Submit on the keyboard or pad).
    virtual bool Showing() const = 0;
    virtual void CloseShown() = 0;
    // Off (a player's setting), every load fails at once and nothing is shown.
    virtual void SetEnabled(bool on) = 0;

    // The process's service: the local simulator, set up from the settings, unless one was installed.
    static AdService& Current();
    static void Install(std::unique_ptr<AdService> service);
};

}  // namespace rl
