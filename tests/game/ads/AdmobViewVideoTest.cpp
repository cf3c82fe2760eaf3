/*
 * Plays the rewarded offer from the button click to the payment, and checks the balance, the
 * stored copy and the state of the button. An Offer installs a local advertising service, links an
 * AdmobViewVideo to a button in a new world, and moves time forward through Run. The installed
 * service and PlayerData::currency are shared by the whole process, so the Offer resets the
 * balance when built and removes the service when destroyed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/EngineComponents.h"
#include "engine/ads/LocalAdService.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiFactory.h"
#include "game/GameComponents.h"
#include "game/ads/AdmobViewVideo.h"
#include "game/menu/PlayerData.h"
#include "tests/support/PrefsSandbox.h"

using Pelotan::AdmobViewVideo;
using Pelotan::PlayerData;

namespace {

// The menu's rewarded offer on the local advertising service (fast: answers in 0.2 s, rewards
// after 1 s), driven frame by frame as the game drives it.
struct Offer {
    // Declared first, so it is built before the other members and destroyed after them.
    rl::test::PrefsSandbox store;
    rl::World world;
    // Not owned: AdService holds the object after Install, and the pointer is dead once the
    // destructor replaces it.
    rl::LocalAdService* service = nullptr;
    rl::Button* button = nullptr;
    AdmobViewVideo* video = nullptr;

    Offer(float failureRate, bool adsOn) {
        rl::RegisterEngineComponents();
        Pelotan::RegisterGameComponents();
        // Stored before the component is created, so the setting is already there when it starts.
        if (!adsOn) store.prefs().SetInt("ShowAds", 0);
        PlayerData::currency = 1000;
        PlayerData::SaveCurrency();
        rl::AdSettings s;
        s.loadDelaySeconds = 0.2f;
        s.rewardSeconds = 1;
        s.failureRate = failureRate;
        auto local = std::make_unique<rl::LocalAdService>(s);
        service = local.get();
        rl::AdService::Install(std::move(local));
        world.MakeCurrent();
        rl::SceneObject* canvas = rl::UiFactory::CreateCanvas(world, "Menu");
        button = rl::UiFactory::CreateButton(*canvas, "Reward", "Watch for 50");
        video = world.CreateObject("Ads")->AddComponent<AdmobViewVideo>();
        video->BtnReward = button;
        // A frame of zero length lets the new component start without using up any of the
        // service's delays.
        world.Frame(0);
    }
    ~Offer() { rl::AdService::Install(nullptr); }
    void Run(double seconds) {
        // Adding 0.5 rounds to the nearest whole frame: 0.7 s runs 42 frames and 0.1 s runs 6.
        for (int i = 0; i < int(seconds * 60 + 0.5); ++i) world.Frame(1.0 / 60);
    }
};

// One Wait is 0.7 s, past the 0.2 s load but short of the 1 s reward time. The cases with a single
// Wait before the close, or with no close, still expect 1050, so the fifty does not depend on the
// reward time being reached.
TEST(AdmobViewVideo, PaysFiftyOnceForEachAdvertisementWhateverTheServiceRepeats) {
    enum Step { Click, Wait, CloseCard, RepeatOpening, RepeatReward };
    struct Case {
        const char* what;
        float failureRate;
        bool adsOn;
        std::vector<Step> steps;
        int currency;
        bool offerShown, offerUsable;
    };
    const std::vector<Case> cases = {
        {"watched to the end", 0, true, {Click, Wait, Wait, CloseCard, Wait}, 1050, true, true},
        {"closed before the reward", 0, true, {Click, Wait, CloseCard, Wait}, 1050, true, true},
        {"load fails", 1, true, {Click, Wait}, 1000, false, false},
        {"opening and reward repeated", 0, true, {Click, Wait, RepeatOpening, RepeatReward, RepeatOpening, CloseCard, Wait}, 1050, true, true},
        {"clicked twice", 0, true, {Click, Click, Wait, Wait, CloseCard, Wait}, 1050, true, true},
        {"late opening after the close", 0, true, {Click, Wait, CloseCard, Wait, RepeatOpening}, 1050, true, true},
        {"advertisements turned off", 0, false, {Click, Wait}, 1000, false, false},
        {"still showing", 0, true, {Click, Wait}, 1050, true, false},
    };
    for (const Case& c : cases) {
        Offer o(c.failureRate, c.adsOn);
        for (Step s : c.steps) {
            switch (s) {
                case Click: o.button->onClick.Invoke(); break;
                case Wait: o.Run(0.7); break;
                case CloseCard: o.service->CloseShown(); break;
                // Fires the event on the advertisement itself, bypassing the service, to imitate a
                // repeat. rewardedAd must exist by then, so these steps come after a Click and a
                // Wait.
                case RepeatOpening: o.video->rewardedAd->opening.Invoke(); break;
                case RepeatReward: o.video->rewardedAd->earnedReward.Invoke(50); break;
            }
        }
        EXPECT_EQ(PlayerData::currency, c.currency) << c.what;
        // The stored balance is compared as well, so a payment made only in memory fails.
        EXPECT_EQ(o.store.prefs().GetInt("Currency"), c.currency) << c.what;
        EXPECT_EQ(o.button->Object().ActiveSelf(), c.offerShown) << c.what;
        EXPECT_EQ(o.button->IsInteractable(), c.offerUsable) << c.what;
    }
}

TEST(AdmobViewVideo, TheCardCoversTheMenuUntilClosedAndTheOfferComesBack) {
    Offer o(0, true);
    o.button->onClick.Invoke();
    // Half a second falls after the load and before the reward time, so the card is still up.
    o.Run(0.5);
    ASSERT_NE(o.service->Shown(), nullptr);
    EXPECT_TRUE(o.service->Presentation().CardShown());
    EXPECT_NE(o.world.FindByName("SponsorCard"), nullptr);
    o.service->CloseShown();
    o.Run(0.1);
    EXPECT_EQ(o.service->Shown(), nullptr);
    EXPECT_EQ(o.world.FindByName("SponsorCard"), nullptr);
    EXPECT_TRUE(o.button->IsInteractable());
    // The request carried the build's test identifiers and the keyword.
    EXPECT_EQ(o.service->LastRequest().keywords, std::vector<std::string>{"motorbike"});
    EXPECT_EQ(o.service->LastRequest().extras.at("color_bg"), "9B30FF");
}

}  // namespace
