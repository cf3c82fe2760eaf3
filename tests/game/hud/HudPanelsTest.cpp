#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "game/hud/HudButton.h"
#include "tests/game/hud/HudFixture.h"
#include "tests/game/input/InputRig.h"

namespace Pelotan::test {
namespace {

struct PanelCase {
    RaceState state;
    bool grid, race, pause, fail, complete, replay;
};

class HudPanels : public ::testing::TestWithParam<PanelCase> {};

TEST_P(HudPanels, OnePanelPerRaceState) {
    const PanelCase& c = GetParam();
    HudFixture f(RaceType::Circuit);
    f.Frame();
    f.race->SwitchRaceState(c.state);
    RaceUI& h = *f.hud;
    EXPECT_EQ(HudFixture::Shown(h.startingGridPanel), c.grid);
    EXPECT_EQ(HudFixture::Shown(h.racePanel), c.race);
    EXPECT_EQ(HudFixture::Shown(h.pausePanel), c.pause);
    EXPECT_EQ(HudFixture::Shown(h.failRacePanel), c.fail);
    EXPECT_EQ(HudFixture::Shown(h.raceCompletePanel), c.complete);
    EXPECT_EQ(HudFixture::Shown(h.replayPanel), c.replay);
}

INSTANTIATE_TEST_SUITE_P(HudStates, HudPanels,
                         ::testing::Values(PanelCase{RaceState::StartingGrid, true, false, false, false, false, false},
                                           PanelCase{RaceState::Racing, false, true, false, false, false, false},
                                           PanelCase{RaceState::Paused, false, false, true, false, false, false},
                                           PanelCase{RaceState::Complete, false, false, false, false, true, false},
                                           PanelCase{RaceState::KnockedOut, false, false, false, true, false, false},
                                           PanelCase{RaceState::Replay, false, false, false, false, false, true}));

// Results or drift summary by race type.
TEST(HudPanelsByType, DriftRaceSwapsTheResultsTableForTheDriftSummary) {
    for (RaceType type : {RaceType::Circuit, RaceType::Drift}) {
        HudFixture f(type);
        f.race->goldDriftPoints = 12345.6f;
        f.Frame();
        const bool drift = type == RaceType::Drift;
        EXPECT_EQ(f.hud->driftUI.driftPanel->ActiveSelf(), drift);
        EXPECT_EQ(f.hud->raceResultsPanel->ActiveSelf(), !drift);
        EXPECT_EQ(f.hud->driftResultsPanel->ActiveSelf(), drift);
        EXPECT_EQ(f.TextOf(f.hud->driftUI.goldPoints), drift ? "12,346" : "");
    }
}

TEST(HudFade, OpeningFadeRunsFromBlackInTwoSeconds) {
    HudFixture f(RaceType::Circuit);
    f.Frame();
    rl::Image& fade = *f.hud->screenFade;
    EXPECT_EQ(fade.color.a, 1.0f);
    f.Run(1.0);
    EXPECT_NEAR(fade.color.a, 0.5f, 0.03f);
    f.Run(1.1);
    EXPECT_LE(fade.color.a, 0.0f);
}

TEST(HudFade, FadeRequestedWhilePartlyOpaqueDoesNothing) {
    HudFixture f(RaceType::Circuit);
    f.hud->fadeOnStart = false;
    f.Frame();
    rl::Image& fade = *f.hud->screenFade;
    fade.color.a = 0.4f;
    f.hud->ScreenFadeOut(0.5f);
    f.Run(1.0);
    EXPECT_EQ(fade.color.a, 0.4f);
}

// Restart while paused: game time runs again, the screen goes black in 1 s, the track reloads.
TEST(HudActions, RestartWhilePausedResumesFadesAndReloads) {
    HudFixture f(RaceType::Circuit);
    f.Run(2.2);  // past the opening fade
    f.hud->PauseResume();
    ASSERT_EQ(f.race->_raceState, RaceState::Paused);
    EXPECT_EQ(f.world.time.timeScale, 0.0f);
    EXPECT_TRUE(HudFixture::Shown(f.hud->pausePanel));
    const int loads = f.sceneLoads;

    f.hud->Restart();
    EXPECT_EQ(f.race->_raceState, RaceState::Racing);
    EXPECT_EQ(f.world.time.timeScale, 1.0f);
    rl::Image& fade = *f.hud->screenFade;
    f.Run(0.5);
    EXPECT_NEAR(fade.color.a, 0.5f, 0.03f);
    EXPECT_EQ(f.sceneLoads, loads);
    f.Run(0.56);
    EXPECT_EQ(f.sceneLoads, loads + 1);
    EXPECT_EQ(RaceUI::instance, nullptr);  // the old scene's HUD went with it
}

// Exit goes to the menu scene the same way; with the fade off it loads at once.
TEST(HudActions, ExitLoadsTheMenuScene) {
    HudFixture f(RaceType::Circuit);
    int menuLoads = 0;
    rl::SceneManager::Of(f.world).RegisterBuiltScene("Menu", [&](rl::World&) { ++menuLoads; });
    f.hud->fadeOnExit = false;
    f.Frame();
    f.hud->Exit();
    f.Frame();
    EXPECT_EQ(menuLoads, 1);
    EXPECT_EQ(rl::SceneManager::Of(f.world).ActiveSceneName(), "Menu");
}

// The starting grid's button runs the race's countdown: digits, "GO!", then nothing.
TEST(HudActions, StartButtonRunsTheCountdown) {
    HudFixture f(RaceType::Circuit);
    f.race->_raceState = RaceState::StartingGrid;
    f.Frame();
    EXPECT_TRUE(HudFixture::Shown(f.hud->startingGridPanel));
    HudButton* start = nullptr;
    for (HudButton* b : f.hud->startingGridPanel->GetComponentsInChildren<HudButton>())
        if (b->action == HudAction::StartCountDown) start = b;
    ASSERT_NE(start, nullptr);
    start->GetComponent<rl::Button>()->Press();
    EXPECT_TRUE(HudFixture::Shown(f.hud->racePanel));
    rl::Text& countdown = f.Widget(f.hud->racingUI.countdown);
    std::vector<std::string> seen;
    for (int i = 0; i < 400; ++i) {
        f.Frame();
        if (seen.empty() || seen.back() != countdown.text) seen.push_back(countdown.text);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"", "3", "2", "1", "GO!", ""}));
    EXPECT_TRUE(f.race->raceStarted);
}

// At the finish only the finished text stays on the racing panel; rewards and fail texts fill their lines.
TEST(HudActions, FinishRewardsAndFailTexts) {
    HudFixture f(RaceType::Circuit);
    f.Run(0.1);
    f.hud->DisableRacePanelChildren();
    f.hud->SetFinishedText("RACE COMPLETED");
    for (rl::Transform* c : f.hud->racePanel->transform.Children())
        EXPECT_EQ(c->Object().ActiveSelf(), &c->Object() == &f.hud->racingUI.finishedText->Object()) << c->Object().Name();
    EXPECT_FALSE(f.hud->racingUI.rank->Object().ActiveSelf());  // deeper elements too
    EXPECT_EQ(f.TextOf(f.hud->racingUI.finishedText), "RACE COMPLETED");

    Rewards& r = f.hud->rewardTexts;
    f.hud->SetRewardText("1,500", "", "");
    f.hud->SetRewardText("", "Condor1000", "");
    f.hud->SetRewardText("", "", "");
    EXPECT_EQ(f.TextOf(r.rewardCurrency), "You won : 1,500 Cr");
    EXPECT_EQ(f.TextOf(r.rewardVehicle), "You Unlocked : Condor1000");
    EXPECT_EQ(f.TextOf(r.rewardTrack), "");
    f.hud->SetRewardText("", "", "MountainPass");
    EXPECT_EQ(f.TextOf(r.rewardTrack), "You Unlocked : MountainPass");

    f.hud->SetFailRace("Knocked Out", "You were last");
    EXPECT_EQ(f.TextOf(f.hud->failTitle), "Knocked Out");
    EXPECT_EQ(f.TextOf(f.hud->failReason), "You were last");
}

// Riding with the arrow keys must not pick the race panel's pause button for keyboard navigation:
// Return, the respawn key, is also the UI's Submit and would pause the race as well.
TEST(HudActions, RidingKeysThenReturnLeaveTheRaceRunning) {
    HudFixture f(RaceType::Circuit);
    InputRig rig(f.world);
    rig.Frames(10, 0.02);
    ASSERT_EQ(f.race->_raceState, RaceState::Racing);
    for (rl::KeyCode key : {rl::KeyCode::RightArrow, rl::KeyCode::UpArrow, rl::KeyCode::LeftArrow}) {
        rig.input->PressKey(key);
        rig.Frames(30, 0.02);
        rig.input->ReleaseKey(key);
        rig.Frames(2, 0.02);
    }
    // Pressed inside the frame, as the window's events arrive, so that it counts as gone down.
    rig.input->BeginFrame(0.02f);
    rig.input->PressKey(rl::KeyCode::Return);
    f.world.Frame(0.02);
    rig.Frames(2, 0.02);
    rig.input->ReleaseKey(rl::KeyCode::Return);
    rig.Frames(3, 0.02);
    EXPECT_EQ(f.race->_raceState, RaceState::Racing);
    EXPECT_FALSE(HudFixture::Shown(f.hud->pausePanel));
}

}  // namespace
}  // namespace Pelotan::test
