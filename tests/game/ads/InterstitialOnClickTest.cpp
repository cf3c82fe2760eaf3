/*
 * Checks that pressing a button with InterstitialOnClick leads to the linked AdmobInter's ad being
 * shown, first in a small hand-built scene and then on the race HUD template. The first test
 * installs a local ad service with a known load delay, clicks, and steps the world to look at the
 * service on either side of that delay. The second runs no frames: it searches the loaded template
 * and checks only the wiring.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/EngineComponents.h"
#include "engine/ads/LocalAdService.h"
#include "engine/core/World.h"
#include "engine/scene/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiFactory.h"
#include "game/GameComponents.h"
#include "game/ads/AdmobInter.h"
#include "game/ads/InterstitialOnClick.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PrefsSandbox.h"

using Pelotan::AdmobInter;
using Pelotan::InterstitialOnClick;

namespace {

struct LocalAds {
    explicit LocalAds(float loadDelay) {
        rl::AdSettings s;
        s.loadDelaySeconds = loadDelay;
        auto local = std::make_unique<rl::LocalAdService>(s);
        // Taken before the move, because local is empty once Install has received it; the test
        // reads Showing and Shown through this pointer.
        service = local.get();
        rl::AdService::Install(std::move(local));
    }
    ~LocalAds() { rl::AdService::Install(nullptr); }
    rl::LocalAdService* service = nullptr;
};

// A click on the control asks for an interstitial, which shows once it has loaded; nothing shows
// before the click, and a control without a button says so and asks for nothing.
TEST(InterstitialOnClick, AClickBringsTheInterstitialOnceLoaded) {
    rl::RegisterEngineComponents();
    Pelotan::RegisterGameComponents();
    rl::test::PrefsSandbox store;
    LocalAds ads(0.2f);
    rl::World world;
    world.MakeCurrent();
    rl::SceneObject* canvas = rl::UiFactory::CreateCanvas(world, "HUD");
    rl::Button* button = rl::UiFactory::CreateButton(*canvas, "Replay", "Replay");
    auto* inter = world.CreateObject("Interstitial")->AddComponent<AdmobInter>();
    button->Object().AddComponent<InterstitialOnClick>()->interstitial.Reset(inter);
    auto run = [&](double seconds) {
        // Rounds to whole frames at 60 a second: 0.1 s is 6 and 0.3 s is 18, so the two looks
        // after the click fall at 0.1 s and 0.4 s, around the 0.2 s load delay.
        for (int i = 0; i < int(seconds * 60 + 0.5); ++i) world.Frame(1.0 / 60);
    };
    run(0.5);
    EXPECT_FALSE(ads.service->Showing());
    button->onClick.Invoke();
    run(0.1);
    EXPECT_FALSE(ads.service->Showing()) << "still loading";
    run(0.3);
    ASSERT_TRUE(ads.service->Showing());
    ASSERT_NE(ads.service->Shown(), nullptr);
    EXPECT_EQ(ads.service->Shown(), inter->interstitialAd.get());

    rl::test::LogCapture log;
    world.CreateObject("Bare")->AddComponent<InterstitialOnClick>()->interstitial.Reset(inter);
    run(0.1);
    EXPECT_TRUE(log.Contains("no button"));
}

// The race HUD's replay button is such a control, wired to the HUD's own interstitial.
TEST(InterstitialOnClick, TheResultsReplayButtonAsksForOne) {
    rl::RegisterEngineComponents();
    Pelotan::RegisterGameComponents();
    rl::test::PrefsSandbox store;
    rl::SceneObject* hud = rl::Resources::LoadTemplate("HUD/RaceHUD");
    ASSERT_NE(hud, nullptr);
    const InterstitialOnClick* control = nullptr;
    // Depth-first walk with its own stack; an object named ReplayButton without the component
    // leaves control null, so the search goes on.
    std::vector<const rl::Transform*> open{&hud->transform};
    while (!open.empty() && !control) {
        const rl::Transform* t = open.back();
        open.pop_back();
        if (t->Object().Name() == "ReplayButton") control = t->Object().GetComponent<InterstitialOnClick>();
        for (const rl::Transform* c : t->Children()) open.push_back(c);
    }
    ASSERT_NE(control, nullptr);
    ASSERT_TRUE(control->interstitial);
    EXPECT_TRUE(control->interstitial->GetTransform().IsChildOf(hud->transform));
}

}  // namespace
