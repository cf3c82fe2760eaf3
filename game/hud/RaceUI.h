#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Field.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/math/Color.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/hud/DriftResults.h"
#include "game/hud/DriftingUI.h"
#include "game/hud/RacerInfoUI.h"
#include "game/hud/RacingUI.h"
#include "game/hud/Rewards.h"

namespace Pelotan {

class DriftPointController;

class RaceManager;
class Statistics;

// The heads-up display of a track scene: every race panel, switched by race state; the racing texts
// in the layout of the race type; race and drift messages; countdown, fail, finish and reward texts;
// the standings and results tables; screen fades; pause, restart and exit. Every widget may be
// missing from the scene, and whatever would write to it then skips it.
class RaceUI : public rl::Component {
    RL_COMPONENT(RaceUI)
public:
    static RaceUI* instance;
    // Runs before the race controller, whose first frame spawns the racers after the HUD has cleared.
    static constexpr int kExecutionPriority = -100;

    rl::Ref<Statistics> player;
    rl::Ref<DriftPointController> driftpointcontroller;  // the player's drift scorer, when it has one
    rl::Ref<rl::SceneObject> startingGridPanel;
    std::vector<RacerInfoUI> startingGrid;
    rl::Ref<rl::SceneObject> racePanel;
    rl::Ref<rl::SceneObject> pausePanel;
    RacingUI racingUI;
    DriftingUI driftUI;
    rl::Ref<rl::SceneObject> failRacePanel;
    rl::Ref<rl::Text> failTitle;
    rl::Ref<rl::Text> failReason;
    rl::Ref<rl::SceneObject> raceCompletePanel;
    rl::Ref<rl::SceneObject> raceResultsPanel;
    rl::Ref<rl::SceneObject> driftResultsPanel;
    std::vector<RacerInfoUI> raceResults;
    DriftResults driftResults;
    Rewards rewardTexts;
    rl::Ref<rl::SceneObject> replayPanel;
    rl::Ref<rl::SceneObject> mobilePanel;
    rl::Ref<rl::Image> progressBar;
    rl::Ref<rl::Image> screenFade;
    float fadeSpeed = 0.5f;
    bool fadeOnStart = true;
    bool fadeOnExit = true;
    std::string menuScene = "Menu";
    std::vector<std::string> raceInfos;

    static void Describe(rl::FieldTable<RaceUI>& f);

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnUpdate() override;
    void OnDestroyed() override;

    // ---- called by the race ----
    void UpdateUIPanels();
    void RefreshInRaceStandings();
    void ShowRaceInfo(const std::string& info, float time, const rl::Color& c);
    rl::Routine RaceInfo(std::string info, float time, rl::Color c);
    rl::Routine ShowDriftRaceInfo(std::string info, rl::Color c);
    void SetCountDownText(const std::string& value);
    void SetFailRace(const std::string& title, const std::string& reason);
    void DisableRacePanelChildren();
    void SetFinishedText(const std::string& word);
    void SetRewardText(const std::string& currency, const std::string& vehicleUnlock, const std::string& trackUnlock);
    rl::Routine ScreenFadeOut(float speed);

    // ---- bound to the panels' controls ----
    void StartCountDown(float time);
    void PauseResume();
    void Restart();
    void Exit();

    // ---- tables ----
    void ShowStartingGrid();
    void ShowInRaceStandings();
    void ShowRaceResults();
    void ShowDriftResults();

    rl::Routine ScreenFadeIn(float speed, std::string scene);

private:
    void ClearUI();
    void ConfigureUiBasedOnRaceType();
    void UpdateUI();
    void DefaultUI();
    void TimeTrialUI();
    void CheckpointRaceUI();
    void EliminationRaceUI();
    void DriftRaceUI();
    void WrongwayUI();
    void ShowReplayUI();
    std::string GetPrevLapTime() const;
    std::string GetBestLapTime() const;
    void CheckRaceInfoList();
    // Fades to black and loads the scene, or loads it at once without a fade.
    void LeaveTo(const std::string& scene);
    // "Pos " + rank + "/" + racers still in the race.
    std::string RankLine() const;
    // The racer in row k of the ranking, or none where the walk stops.
    Statistics* RankedRacer(int k) const;
    // Name with the speed-trap suffix in a speed-trap race.
    std::string TableName(int k, const Statistics& racer) const;
    // Writes a widget's text when the widget exists.
    static void SetText(const rl::Ref<rl::Text>& widget, const std::string& value);
};

}  // namespace Pelotan
