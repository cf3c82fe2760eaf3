/*
 * Drives the local advert service through load, show, reward and close with a clock fed in by
 * hand, so that no test waits in real time. Requests go to the service, and Pump moves its time
 * forward and lets due answers out to the advert's listeners. A recorder turns those events into
 * strings, which are compared in order. The remaining tests cover start-up, repeatable random
 * failures and the reading of settings.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ads/LocalAdService.h"
#include "tests/support/LogCapture.h"

using rl::AdFormat;
using rl::AdState;
using rl::Advert;
using rl::LocalAdService;

namespace {

// Every event of one advert, in the order the service delivered them.
struct Recorder {
    std::vector<std::string> events;
    // The listeners capture this recorder's address, so it must stay in place for as long as the
    // advert can raise events. The failure texts are dropped, since only the order of events is
    // compared.
    void Attach(Advert& ad) {
        ad.loaded.AddListener([this] { events.push_back("loaded"); });
        ad.failedToLoad.AddListener([this](const std::string&) { events.push_back("failedToLoad"); });
        ad.opening.AddListener([this] { events.push_back("opening"); });
        ad.failedToShow.AddListener([this](const std::string&) { events.push_back("failedToShow"); });
        ad.earnedReward.AddListener([this](int amount) { events.push_back("earned " + std::to_string(amount)); });
        ad.closed.AddListener([this] { events.push_back("closed"); });
    }
};

// Short round times for the tests to count with. A failure rate of 0 lets each load succeed and 1
// makes each fail, which keeps the sequences free of chance.
rl::AdSettings Simulator(float failureRate = 0) {
    rl::AdSettings s;
    s.loadDelaySeconds = 0.5f;
    s.rewardSeconds = 3;
    s.rewardAmount = 50;
    s.failureRate = failureRate;
    return s;
}

TEST(LocalAdService, AnswersEachSequenceOfRequestsInOrderAndOnlyWhenDue) {
    enum Step { Load, Show, Close, Destroy, Wait1s, Wait4s };
    struct Case {
        const char* what;
        float failureRate;
        bool enabled;
        std::vector<Step> steps;
        std::vector<std::string> expected;
        AdState finalState;
    };
    // In the first case the load is due at 0.5 s, the advert is shown at 1 s, the reward falls due
    // at 4 s and the closing comes at 5 s. In the fourth it is closed at 2 s, one second into the
    // three, and the further 4 s must not bring the reward.
    const std::vector<Case> cases = {
        {"watched to the end", 0, true, {Load, Wait1s, Show, Wait4s, Close}, {"loaded", "opening", "earned 50", "closed"}, AdState::Closed},
        {"load fails", 1, true, {Load, Wait1s, Show, Wait1s}, {"failedToLoad", "failedToShow"}, AdState::LoadFailed},
        {"shown before it loaded", 0, true, {Load, Show, Wait1s}, {"failedToShow", "loaded"}, AdState::Loaded},
        {"closed before the reward", 0, true, {Load, Wait1s, Show, Wait1s, Close, Wait4s}, {"loaded", "opening", "closed"}, AdState::Closed},
        {"destroyed while loading", 0, true, {Load, Destroy, Wait4s}, {}, AdState::Destroyed},
        {"turned off", 0, false, {Load, Wait1s}, {"failedToLoad"}, AdState::LoadFailed},
    };
    for (const Case& c : cases) {
        LocalAdService service(Simulator(c.failureRate));
        service.SetEnabled(c.enabled);
        auto ad = service.Create(AdFormat::Rewarded, "unit");
        Recorder r;
        r.Attach(*ad);
        double now = 0;
        // Sets the service's time before the first request, as delays count from the last pumped
        // time.
        service.Pump(now);
        for (Step s : c.steps) {
            switch (s) {
                case Load: service.Load(*ad, {}); break;
                case Show: service.Show(*ad); break;
                case Close: service.CloseShown(); break;
                case Destroy: service.Destroy(*ad); break;
                case Wait1s:
                case Wait4s:
                    // Small steps like a game's frames, 60 or 240 of them, instead of one jump, so
                    // events come out as they would in play.
                    for (int i = 0; i < (s == Wait1s ? 60 : 240); ++i) service.Pump(now += 1.0 / 60);
                    break;
            }
        }
        // One more pump, so that an answer to the last step, such as a closing, has been delivered
        // before the comparison.
        service.Pump(now += 1.0 / 60);
        EXPECT_EQ(r.events, c.expected) << c.what;
        EXPECT_EQ(ad->State(), c.finalState) << c.what;
    }
}

TEST(LocalAdService, LoadsAnswerAfterTheDelayAndTheRewardAfterItsCountdown) {
    LocalAdService service(Simulator());
    auto ad = service.Create(AdFormat::Rewarded, "unit");
    Recorder r;
    r.Attach(*ad);
    service.Pump(10.0);
    service.Load(*ad, {});
    // Requested at 10.0 with a delay of 0.5, the load is due at 10.5: nothing may come at 10.49.
    service.Pump(10.49);
    EXPECT_TRUE(r.events.empty());
    service.Pump(10.5);
    EXPECT_EQ(r.events, std::vector<std::string>{"loaded"});
    service.Show(*ad);
    service.Pump(11.0);
    // Shown at 10.5, so half a second of the three has gone.
    EXPECT_NEAR(ad->RewardCountdown(), 2.5f, 1e-3f);
    service.Pump(13.49);
    EXPECT_EQ(r.events.size(), 2u);  // loaded, opening: not earned yet
    // The reward is due at 10.5 + 3 = 13.5. Pumping twice at that moment shows that it is paid
    // only once.
    service.Pump(13.5);
    service.Pump(13.5);
    EXPECT_EQ(r.events.back(), "earned 50");
    EXPECT_EQ(std::count(r.events.begin(), r.events.end(), "earned 50"), 1);
}

TEST(LocalAdService, InitialisesAtTheNextPumpAndFailsAtTheConfiguredRateReproducibly) {
    LocalAdService service(Simulator());
    int ready = 0;
    service.Initialize([&] { ++ready; });
    // The callback must not run inside Initialize itself, so callers can finish their own set-up
    // first.
    EXPECT_EQ(ready, 0);
    service.Pump(0.1);
    EXPECT_EQ(ready, 1);
    EXPECT_TRUE(service.Initialized());

    // A quarter of the loads fail, the same ones for the same seed.
    rl::test::LogCapture quiet;
    auto failures = [](uint32_t seed) {
        rl::AdSettings s = Simulator(0.25f);
        s.seed = seed;
        LocalAdService svc(s);
        std::vector<bool> failed;
        double now = 0;
        for (int i = 0; i < 400; ++i) {
            auto ad = svc.Create(AdFormat::Interstitial, "unit");
            svc.Load(*ad, {});
            // Each step of a second is longer than the load delay of 0.5, so the advert's state is
            // settled when it is read.
            svc.Pump(now += 1);
            failed.push_back(ad->State() == AdState::LoadFailed);
        }
        return failed;
    };
    std::vector<bool> a = failures(7), b = failures(7);
    EXPECT_EQ(a, b);
    // 400 loads at a quarter give 100 failures on average with a spread of about 9, so 70 to 130
    // leaves more than three spreads on either side.
    const long n = std::count(a.begin(), a.end(), true);
    EXPECT_GT(n, 70);
    EXPECT_LT(n, 130);
}

TEST(LocalAdService, SettingsOfTheWrongTypeOrADamagedFileKeepTheirDefaults) {
    // A bad value affects only its own setting: the keyword after it is still taken. A number out
    // of range is clamped, not replaced by the default.
    rl::AdSettings s = rl::AdSettings::FromText(R"({"bannerUnitId": 5, "failureRate": 3, "loadDelaySeconds": "soon", "keyword": "bikes"})", "test");
    EXPECT_EQ(s.bannerUnitId, rl::AdSettings{}.bannerUnitId);
    EXPECT_EQ(s.failureRate, 1.0f);  // held to 0..1
    EXPECT_EQ(s.loadDelaySeconds, rl::AdSettings{}.loadDelaySeconds);
    EXPECT_EQ(s.keyword, "bikes");
    rl::AdSettings broken = rl::AdSettings::FromText("{not json", "test");
    EXPECT_EQ(broken.rewardedUnitId, rl::AdSettings{}.rewardedUnitId);
}

}  // namespace
