#pragma once
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "engine/ads/AdService.h"
#include "engine/ads/AdSettings.h"
#include "engine/ads/SponsorCard.h"

namespace rl {

// The advertising service the game ships with: a simulator that runs in the process and sends
// nothing anywhere. A load answers after the configured delay, failing at the configured rate
// (from a seeded generator); a shown advertisement is a sponsor card of our own with a countdown
// and a close button; a banner is a strip along the top. Every answer is queued and delivered by
// Pump, in the order it came due.
class LocalAdService : public AdService {
public:
    explicit LocalAdService(AdSettings settings);

    void SetRequestConfiguration(const AdRequestConfiguration& config) override { config_ = config; }
    void Initialize(std::function<void()> onComplete) override;
    std::shared_ptr<Advert> Create(AdFormat format, const std::string& unitId) override;
    void Load(Advert& ad, const AdRequest& request) override;
    void Show(Advert& ad) override;
    void Destroy(Advert& ad) override;
    void Pump(double now) override;

    bool Showing() const override { return shown_ != 0; }
    void CloseShown() override;
    // The banner's close button.
    void CloseBanner();
    void SetEnabled(bool on) override { enabled_ = on; }

    const AdSettings& Settings() const { return settings_; }
    const AdRequestConfiguration& RequestConfiguration() const { return config_; }
    const AdRequest& LastRequest() const { return lastRequest_; }
    bool Initialized() const { return initialized_; }
    const SponsorCard& Presentation() const { return card_; }
    Advert* Shown() const;

private:
    enum class Kind { Loaded, FailedToLoad, Opening, FailedToShow, EarnedReward, Closed };
    struct Pending {
        double due;
        uint64_t advert;
        Kind kind;
        std::string message;
        int amount = 0;
    };
    void Queue(uint64_t advert, Kind kind, double delay, std::string message = {}, int amount = 0);
    void Deliver(const Pending& p);
    std::shared_ptr<Advert> Find(uint64_t id) const;
    void Close(Advert& ad);

    AdSettings settings_;
    AdRequestConfiguration config_;
    AdRequest lastRequest_;
    bool enabled_ = true;
    bool initialized_ = false;
    std::vector<std::function<void()>> initCallbacks_;
    std::deque<Pending> queue_;
    std::map<uint64_t, std::weak_ptr<Advert>> adverts_;
    uint64_t nextId_ = 1;
    uint64_t shown_ = 0, banner_ = 0;
    double now_ = 0, rewardDue_ = 0;
    bool rewardPending_ = false;
    std::mt19937 random_;
    SponsorCard card_;
};

}  // namespace rl
