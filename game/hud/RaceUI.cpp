// The HUD's life cycle, panels, messages, fades and the pause, restart and exit actions.
#include "game/hud/RaceUI.h"

#include "engine/core/Log.h"
#include "engine/core/NumberFormat.h"
#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "game/drift/DriftPointController.h"
#include "game/hud/GaugeReadout.h"
#include "game/race/RaceManager.h"
#include "game/race/RankManager.h"
#include "game/race/Statistics.h"

namespace Pelotan {

using rl::Log;

// Null while no RaceUI exists, so callers such as HudButton test it before use.
RaceUI* RaceUI::instance = nullptr;

namespace {

void Show(const rl::Ref<rl::SceneObject>& panel, bool shown) {
    if (panel) panel->SetActive(shown);
}

// Keys and pads reach the grid's start control at once while the grid waits; once the race leaves
// the grid nothing of it stays selected (the respawn key is also the UI's submit).
void FocusGridStart(rl::World& world, const rl::Ref<rl::SceneObject>& panel, bool waiting) {
    rl::EventSystem* events = rl::EventSystem::Current(world);
    if (!events || !panel) return;
    rl::SceneObject* selected = events->CurrentSelected();
    const bool onGrid = selected && selected->transform.IsChildOf(panel->transform);
    if (!waiting) {
        // Only a selection inside the grid panel is dropped; a control selected elsewhere keeps
        // its focus.
        if (onGrid) events->SetSelected(nullptr);
        return;
    }
    // Repeated calls must not pull the focus back to the first button once something is selected.
    if (selected) return;
    if (rl::Button* start = panel->GetComponentInChildren<rl::Button>()) events->SetSelected(&start->Object());
}

// Changes the alpha alone, so the colour set by a message or by the scene survives a fade.
void SetAlpha(rl::Graphic& g, float alpha) {
    rl::Color c = g.color;
    c.a = alpha;
    g.color = c;
}

}  // namespace

// player, driftpointcontroller and raceInfos are not listed here: OnUpdate fills the first two at
// run time and RaceInfo the third.
void RaceUI::Describe(rl::FieldTable<RaceUI>& f) {
    f.Add("startingGridPanel", &RaceUI::startingGridPanel)
        .Add("startingGrid", &RaceUI::startingGrid)
        .Add("racePanel", &RaceUI::racePanel)
        .Add("pausePanel", &RaceUI::pausePanel)
        .Add("racingUI", &RaceUI::racingUI)
        .Add("driftUI", &RaceUI::driftUI)
        .Add("failRacePanel", &RaceUI::failRacePanel)
        .Add("failTitle", &RaceUI::failTitle)
        .Add("failReason", &RaceUI::failReason)
        .Add("raceCompletePanel", &RaceUI::raceCompletePanel)
        .Add("raceResultsPanel", &RaceUI::raceResultsPanel)
        .Add("driftResultsPanel", &RaceUI::driftResultsPanel)
        .Add("raceResults", &RaceUI::raceResults)
        .Add("driftResults", &RaceUI::driftResults)
        .Add("rewardTexts", &RaceUI::rewardTexts)
        .Add("replayPanel", &RaceUI::replayPanel)
        .Add("mobilePanel", &RaceUI::mobilePanel)
        .Add("progressBar", &RaceUI::progressBar)
        .Add("screenFade", &RaceUI::screenFade)
        .Add("fadeSpeed", &RaceUI::fadeSpeed)
        .Add("fadeOnStart", &RaceUI::fadeOnStart)
        .Add("fadeOnExit", &RaceUI::fadeOnExit)
        .Add("menuScene", &RaceUI::menuScene);
}

void RaceUI::SetText(const rl::Ref<rl::Text>& widget, const std::string& value) {
    if (widget) widget->text = value;
}

void RaceUI::OnCreate() { instance = this; }

void RaceUI::OnDestroyed() {
    // Only the current holder clears the pointer. If another RaceUI has been created in the
    // meantime, destroying this one must not wipe the newer pointer.
    if (instance == this) instance = nullptr;
}

// Clears first and then sets the panels for the state the race is in at that moment; later state
// changes need a new call to UpdateUIPanels.
void RaceUI::OnFirstFrame() {
    if (fadeOnStart && screenFade) ScreenFadeOut(fadeSpeed);
    ClearUI();
    ConfigureUiBasedOnRaceType();
    UpdateUIPanels();
}

void RaceUI::OnUpdate() {
    // Looks for the player again on each update until one with Statistics is found. The update
    // that finds it returns as well, so UpdateUI runs only with player set, and its helpers use
    // player without a check.
    if (!player) {
        rl::SceneObject* tagged = GetWorld().FindWithTag("Player");
        if (tagged) player.Reset(tagged->GetComponent<Statistics>());
        if (tagged) driftpointcontroller.Reset(tagged->GetComponent<DriftPointController>());
        return;
    }
    if (GaugeReadout::Unwatched(GetWorld())) return;
    UpdateUI();
}

void RaceUI::ClearUI() {
    for (RacerInfoUI& row : startingGrid) {
        SetText(row.position, "");
        SetText(row.name, "");
        SetText(row.vehicleName, "");
    }
    // The row numbers 1, 2, 3 are written once here, because ShowInRaceStandings later writes only
    // names and colours. The count also advances past a row without a position text, so the
    // numbers keep matching the rows.
    int i = 1;
    for (RacerInfoUI& row : racingUI.inRaceStandings) {
        if (row.position) {
            row.position->text = rl::Str(i);
            // Hides the parent of the position text; RefreshInRaceStandings activates the same
            // object again, so the two have to agree on it.
            if (rl::Transform* parent = row.position->GetTransform().Parent()) parent->Object().SetActive(false);
        }
        ++i;
    }
    for (RacerInfoUI& row : raceResults) {
        SetText(row.position, "");
        SetText(row.name, "");
        SetText(row.totalTime, "");
        SetText(row.vehicleName, "");
        SetText(row.bestLapTime, "");
    }
    SetText(racingUI.raceInfo, "");
    SetText(racingUI.countdown, "");
    SetText(racingUI.finishedText, "");
    SetText(rewardTexts.rewardCurrency, "");
    SetText(rewardTexts.rewardVehicle, "");
    SetText(rewardTexts.rewardTrack, "");
}

// Runs once, on the first frame, so the race type has to be set by then. Without a race manager
// the panels stay as the scene has them.
void RaceUI::ConfigureUiBasedOnRaceType() {
    RaceManager* race = RaceManager::instance;
    if (!race) return;
    const bool drift = race->_raceType == RaceType::Drift;
    Show(driftUI.driftPanel, drift);
    Show(raceResultsPanel, !drift);
    Show(driftResultsPanel, drift);
    if (!drift) return;
    SetText(driftUI.goldPoints, rl::NumberFormat::Format(race->goldDriftPoints, "N0"));
    SetText(driftUI.silverPoints, rl::NumberFormat::Format(race->silverDriftPoints, "N0"));
    SetText(driftUI.bronzePoints, rl::NumberFormat::Format(race->bronzeDriftPoints, "N0"));
}

// Works out each panel's visibility from the current race state alone, not from what was shown
// before, so calling it twice in the same state changes nothing.
void RaceUI::UpdateUIPanels() {
    RaceManager* race = RaceManager::instance;
    if (!race) return;
    const RaceState s = race->_raceState;
    Show(startingGridPanel, s == RaceState::StartingGrid);
    // In any state but StartingGrid the last argument is false, and the call then drops a
    // selection left inside the grid panel.
    FocusGridStart(GetWorld(), startingGridPanel, s == RaceState::StartingGrid && race->showStartingGrid && RaceManager::startingGridWaitsForPlayer);
    Show(racePanel, s == RaceState::Racing);
    Show(pausePanel, s == RaceState::Paused);
    Show(failRacePanel, s == RaceState::KnockedOut);
    Show(raceCompletePanel, s == RaceState::Complete);
    Show(replayPanel, s == RaceState::Replay);
    // Spans three states, so a pause or a knockout leaves this panel in place.
    Show(mobilePanel, s == RaceState::Racing || s == RaceState::Paused || s == RaceState::KnockedOut);
}

void RaceUI::ShowRaceInfo(const std::string& info, float time, const rl::Color& c) { RaceInfo(info, time, c); }

// Shows one message at a time; the widget's own text serves as the busy flag. The arguments are
// taken by value because the routine goes on after its caller has returned, when a reference to
// the caller's string could dangle.
rl::Routine RaceUI::RaceInfo(std::string info, float time, rl::Color c) {
    if (!racingUI.raceInfo) co_return;
    if (!racingUI.raceInfo->text.empty()) {
        // Only the words are queued. The message's time and colour are dropped, and
        // CheckRaceInfoList shows it in white for 2 seconds.
        raceInfos.push_back(info);
        co_return;
    }
    racingUI.raceInfo->text = info;
    // Alpha goes back to 1 because the fade of the previous message left it at 0 or below.
    racingUI.raceInfo->color = rl::Color{c.r, c.g, c.b, 1};
    co_await rl::WaitSeconds{time};
    // Alpha falls by 2 per second, so the fade lasts about half a second. The widget is tested
    // again on each pass, since it may disappear while the routine waits.
    while (racingUI.raceInfo && racingUI.raceInfo->color.a > 0) {
        SetAlpha(*racingUI.raceInfo, racingUI.raceInfo->color.a - 2 * GetTime().DeltaTime());
        co_await rl::NextFrame{};
    }
    // Must come before CheckRaceInfoList: with text still in the widget, RaceInfo would take the
    // line as busy and queue the next message again instead of showing it.
    SetText(racingUI.raceInfo, "");
    CheckRaceInfoList();
}

// Takes the message queued last: if B and C arrive while A is showing, the order on screen is A,
// C, B. Each finished message calls this again, which empties the list one by one.
void RaceUI::CheckRaceInfoList() {
    if (raceInfos.empty()) return;
    std::string newest = raceInfos.back();
    raceInfos.pop_back();
    RaceInfo(newest, 2, rl::Color::White());
}

rl::Routine RaceUI::ShowDriftRaceInfo(std::string info, rl::Color c) {
    if (!driftUI.driftStatus) co_return;
    driftUI.driftStatus->text = info;
    driftUI.driftStatus->color = c;
    co_await rl::WaitSeconds{2};
    SetText(driftUI.driftStatus, "");
}

void RaceUI::SetCountDownText(const std::string& value) { SetText(racingUI.countdown, value); }

void RaceUI::SetFailRace(const std::string& title, const std::string& reason) {
    SetText(failTitle, title);
    SetText(failReason, reason);
}

void RaceUI::SetFinishedText(const std::string& word) { SetText(racingUI.finishedText, word); }

// Clears the race panel down to the finish word. That text has to be a direct child of the panel:
// an object between the two would be hidden, and the text with it.
void RaceUI::DisableRacePanelChildren() {
    if (!racingUI.finishedText || !racePanel) return;
    rl::SceneObject* keep = &racingUI.finishedText->Object();
    // A lambda cannot name itself, so it receives itself as self; the recursion also needs the
    // explicit return type.
    auto walk = [keep](auto&& self, rl::SceneObject& o) -> void {
        for (rl::Transform* c : o.transform.Children()) {
            rl::SceneObject& child = c->Object();
            if (&child == keep || !child.ActiveSelf()) continue;
            // Hidden from the bottom up, so every active element at any depth ends up hidden.
            self(self, child);
            child.SetActive(false);
        }
    };
    walk(walk, *racePanel);
}

// An empty argument leaves its text as it was, so the rewards can be set in separate calls.
void RaceUI::SetRewardText(const std::string& currency, const std::string& vehicleUnlock, const std::string& trackUnlock) {
    if (!currency.empty()) SetText(rewardTexts.rewardCurrency, "You won : " + currency + " Cr");
    if (!vehicleUnlock.empty()) SetText(rewardTexts.rewardVehicle, "You Unlocked : " + vehicleUnlock);
    if (!trackUnlock.empty()) SetText(rewardTexts.rewardTrack, "You Unlocked : " + trackUnlock);
}

rl::Routine RaceUI::ScreenFadeOut(float speed) {
    // A visible picture means a fade may already be under way, and a second one would fight over
    // the alpha.
    if (!screenFade || screenFade->color.a > 0) co_return;
    float alpha = 1;
    SetAlpha(*screenFade, alpha);
    while (alpha > 0) {
        co_await rl::NextFrame{};
        if (!screenFade) co_return;
        // Speed is alpha per second: the default fadeSpeed of 0.5 clears the screen in about 2
        // seconds.
        alpha -= speed * GetTime().DeltaTime();
        SetAlpha(*screenFade, alpha);
    }
}

rl::Routine RaceUI::ScreenFadeIn(float speed, std::string scene) {
    if (screenFade) {
        float alpha = 0;
        SetAlpha(*screenFade, alpha);
        while (alpha < 1) {
            co_await rl::NextFrame{};
            // Leaves the loop and not the routine, so the scene is still loaded when the picture
            // disappears halfway.
            if (!screenFade) break;
            alpha += speed * GetTime().DeltaTime();
            SetAlpha(*screenFade, alpha);
        }
        // Gives the fully opaque picture a frame of its own before the load starts.
        co_await rl::NextFrame{};
    }
    rl::SceneManager::Of(GetWorld()).LoadScene(scene);
}

void RaceUI::StartCountDown(float time) {
    if (!RaceManager::instance) {
        Log::Warning("RaceUI: no race manager to start the countdown");
        return;
    }
    RaceManager::instance->Countdown(time);
}

void RaceUI::PauseResume() {
    if (!RaceManager::instance) {
        Log::Warning("RaceUI: no race manager to pause");
        return;
    }
    RaceManager::instance->PauseRace();
}

// A restart loads the active scene again by name, along the same path as Exit.
void RaceUI::Restart() { LeaveTo(rl::SceneManager::Of(GetWorld()).ActiveSceneName()); }

void RaceUI::Exit() { LeaveTo(menuScene); }

void RaceUI::LeaveTo(const std::string& scene) {
    // Fades run on game time, which stands still while paused.
    if (RaceManager::instance && RaceManager::instance->_raceState == RaceState::Paused) PauseResume();
    // Tested before the fade, which would otherwise leave the screen covered with nothing to load.
    // A pause has already ended by this point.
    if (scene.empty()) {
        Log::Warning("RaceUI: no scene to load");
        return;
    }
    // Leaving fades at twice the opening speed: with fadeSpeed 0.5, about 1 second instead of 2.
    if (fadeOnExit && screenFade) ScreenFadeIn(fadeSpeed * 2, scene);
    else rl::SceneManager::Of(GetWorld()).LoadScene(scene);
}

}  // namespace Pelotan
