#include "engine/ads/LocalAdService.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace rl {

namespace {
const char* const kLines[] = {"Grip you can trust: Apex Tyres", "Ride further: Longway Touring Gear",
                              "Lighter, faster: Carbonline Parts"};
}

LocalAdService::LocalAdService(AdSettings settings) : settings_(std::move(settings)), random_(settings_.seed) {
    enabled_ = settings_.enabled;
}

void LocalAdService::Initialize(std::function<void()> onComplete) {
    // The answer comes on the main thread at the next pump, as from a real service.
    initCallbacks_.push_back(std::move(onComplete));
    Queue(0, Kind::Loaded, 0);
}

std::shared_ptr<Advert> LocalAdService::Create(AdFormat format, const std::string& unitId) {
    auto ad = std::make_shared<Advert>(format, unitId, nextId_++);
    adverts_[ad->Id()] = ad;
    return ad;
}

std::shared_ptr<Advert> LocalAdService::Find(uint64_t id) const {
    auto it = adverts_.find(id);
    return it == adverts_.end() ? nullptr : it->second.lock();
}

Advert* LocalAdService::Shown() const { return Find(shown_).get(); }

void LocalAdService::Queue(uint64_t advert, Kind kind, double delay, std::string message, int amount) {
    const double due = now_ + delay;
    // Kept in due order; equal times keep the order they were queued in.
    auto at = std::upper_bound(queue_.begin(), queue_.end(), due, [](double d, const Pending& p) { return d < p.due; });
    queue_.insert(at, Pending{due, advert, kind, std::move(message), amount});
}

void LocalAdService::Load(Advert& ad, const AdRequest& request) {
    lastRequest_ = request;
    if (ad.State() == AdState::Destroyed) return;
    if (!enabled_) {
        ad.SetState(AdState::LoadFailed);
        Queue(ad.Id(), Kind::FailedToLoad, 0, "advertisements are turned off");
        return;
    }
    ad.SetState(AdState::Loading);
    const bool fails = std::uniform_real_distribution<float>(0, 1)(random_) < settings_.failureRate;
    Queue(ad.Id(), fails ? Kind::FailedToLoad : Kind::Loaded, settings_.loadDelaySeconds, fails ? "no advertisement to serve" : "");
}

void LocalAdService::Show(Advert& ad) {
    if (ad.Format() == AdFormat::Banner) return;  // a banner shows itself once loaded
    if (ad.State() != AdState::Loaded) {
        Queue(ad.Id(), Kind::FailedToShow, 0, "the advertisement is not loaded");
        return;
    }
    if (Shown()) {
        Queue(ad.Id(), Kind::FailedToShow, 0, "another advertisement is being shown");
        return;
    }
    ad.SetState(AdState::Showing);
    shown_ = ad.Id();
    rewardPending_ = ad.Format() == AdFormat::Rewarded;
    rewardDue_ = now_ + settings_.rewardSeconds;
    ad.SetRewardCountdown(rewardPending_ ? settings_.rewardSeconds : 0);
    card_.ShowCard(kLines[ad.Id() % 3], [this] { CloseShown(); });
    Queue(ad.Id(), Kind::Opening, 0);
}

void LocalAdService::Close(Advert& ad) {
    if (ad.State() != AdState::Showing && !(ad.Format() == AdFormat::Banner && ad.State() == AdState::Loaded)) return;
    ad.SetState(AdState::Closed);
    Queue(ad.Id(), Kind::Closed, 0);
}

void LocalAdService::CloseShown() {
    card_.HideCard();
    if (auto ad = Find(shown_)) Close(*ad);
    shown_ = 0;
    rewardPending_ = false;
}

void LocalAdService::CloseBanner() {
    card_.HideBanner();
    if (auto ad = Find(banner_)) Close(*ad);
    banner_ = 0;
}

void LocalAdService::Destroy(Advert& ad) {
    ad.SetState(AdState::Destroyed);
    if (ad.Id() == shown_) {
        card_.HideCard();
        shown_ = 0;
        rewardPending_ = false;
    }
    if (ad.Id() == banner_) {
        card_.HideBanner();
        banner_ = 0;
    }
    std::erase_if(queue_, [&](const Pending& p) { return p.advert == ad.Id(); });
    adverts_.erase(ad.Id());
}

void LocalAdService::Deliver(const Pending& p) {
    if (p.advert == 0) {
        initialized_ = true;
        auto callbacks = std::move(initCallbacks_);
        initCallbacks_.clear();
        for (auto& cb : callbacks) cb();
        return;
    }
    std::shared_ptr<Advert> ad = Find(p.advert);
    if (!ad || ad->State() == AdState::Destroyed) return;
    switch (p.kind) {
        case Kind::Loaded:
            ad->SetState(AdState::Loaded);
            if (ad->Format() == AdFormat::Banner) {
                if (banner_ && banner_ != ad->Id())
                    if (auto old = Find(banner_)) Close(*old);
                banner_ = ad->Id();
                card_.ShowBanner(kLines[ad->Id() % 3], [this] { CloseBanner(); });
            }
            ad->loaded.Invoke();
            break;
        case Kind::FailedToLoad:
            ad->SetState(AdState::LoadFailed);
            Log::Info(Str("Advertisement \"", ad->UnitId(), "\" did not load: ", p.message));
            ad->failedToLoad.Invoke(p.message);
            break;
        case Kind::Opening: ad->opening.Invoke(); break;
        case Kind::FailedToShow: ad->failedToShow.Invoke(p.message); break;
        case Kind::EarnedReward: ad->earnedReward.Invoke(p.amount); break;
        case Kind::Closed: ad->closed.Invoke(); break;
    }
}

void LocalAdService::Pump(double now) {
    // Idle, the service costs a comparison a frame.
    now_ = std::max(now_, now);
    if (queue_.empty() && !shown_) return;
    if (shown_) {
        // A scene change took the card away: that closes the advertisement (it never blocks play).
        if (!card_.CardShown() && World::Current()) CloseShown();
        else if (rewardPending_) {
            const double left = rewardDue_ - now_;
            if (auto ad = Find(shown_)) ad->SetRewardCountdown(float(std::max(left, 0.0)));
            if (left <= 0) {
                rewardPending_ = false;
                Queue(shown_, Kind::EarnedReward, 0, {}, settings_.rewardAmount);
                card_.SetCountdown("Reward earned");
            } else {
                card_.SetCountdown(Str("Reward in ", int(std::ceil(left)), " s"));
            }
        }
    }
    while (!queue_.empty() && queue_.front().due <= now_) {
        Pending p = std::move(queue_.front());
        queue_.pop_front();
        Deliver(p);
    }
}

}  // namespace rl
