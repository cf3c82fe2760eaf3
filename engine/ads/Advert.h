#pragma once
#include <cstdint>
#include <string>

#include "engine/ui/UiEvent.h"

namespace rl {

enum class AdFormat { Banner, Interstitial, Rewarded };
enum class AdState { New, Loading, Loaded, LoadFailed, Showing, Closed, Destroyed };

// One advertisement of the advertising service: what it is, where it stands, and the events the
// service raises for it. The events are raised on the main thread, from the service's pump.
class Advert {
public:
    Advert(AdFormat format, std::string unitId, uint64_t id) : format_(format), unitId_(std::move(unitId)), id_(id) {}

    AdFormat Format() const { return format_; }
    const std::string& UnitId() const { return unitId_; }
    uint64_t Id() const { return id_; }
    AdState State() const { return state_; }
    bool IsLoaded() const { return state_ == AdState::Loaded; }
    // Seconds left before a shown rewarded advertisement earns its reward (0 once earned).
    float RewardCountdown() const { return rewardCountdown_; }

    UiEvent<> loaded;
    UiEvent<const std::string&> failedToLoad;
    UiEvent<> opening;
    UiEvent<const std::string&> failedToShow;
    UiEvent<int> earnedReward;
    UiEvent<> closed;
    UiEvent<> leavingApplication;

    // The service's side.
    void SetState(AdState s) { state_ = s; }
    void SetRewardCountdown(float s) { rewardCountdown_ = s; }

private:
    AdFormat format_;
    std::string unitId_;
    uint64_t id_;
    AdState state_ = AdState::New;
    float rewardCountdown_ = 0;
};

}  // namespace rl
