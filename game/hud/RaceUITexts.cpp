// The racing texts in the layout of each race type, and the standings and results tables.
#include "engine/core/Log.h"
#include "engine/core/NumberFormat.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/SceneManager.h"
#include "game/drift/DriftPointController.h"
#include "game/hud/RaceUI.h"
#include "game/race/RaceManager.h"
#include "game/race/RankManager.h"
#include "game/race/Statistics.h"
#include "game/replay/ReplayManager.h"

namespace Pelotan {

namespace {

void SetColor(const rl::Ref<rl::Text>& widget, const rl::Color& c) {
    if (widget) widget->color = c;
}

}  // namespace

// Refreshes the texts in two steps: the race type picks the layout of the racing texts, then the
// race state picks the table to fill. OnUpdate has made sure of player and the test below of the
// race manager, so the layout methods use both unchecked.
void RaceUI::UpdateUI() {
    RaceManager* race = RaceManager::instance;
    if (!race) return;
    switch (race->_raceType) {
        case RaceType::TimeTrial: TimeTrialUI(); break;
        case RaceType::Checkpoints: CheckpointRaceUI(); break;
        case RaceType::Elimination: EliminationRaceUI(); break;
        case RaceType::Drift: DriftRaceUI(); break;
        case RaceType::Circuit:
        case RaceType::LapKnockout:
        case RaceType::SpeedTrap: DefaultUI(); break;
    }
    switch (race->_raceState) {
        case RaceState::StartingGrid: ShowStartingGrid(); break;
        case RaceState::Racing:
            ShowInRaceStandings();
            WrongwayUI();
            break;
        case RaceState::Complete:
            if (race->_raceType == RaceType::Drift) ShowDriftResults();
            else ShowRaceResults();
            break;
        case RaceState::Replay: ShowReplayUI(); break;
        // No table changes in these two states, though the racing texts above are still refreshed.
        case RaceState::Paused:
        case RaceState::KnockedOut: break;
    }
}

std::string RaceUI::RankLine() const {
    // Counts currentRacers, not totalRacers, so the number after the slash follows the racers
    // still in the race.
    const int racers = RankManager::instance ? RankManager::instance->currentRacers : 0;
    return rl::Str("Pos ", player->rank, "/", racers);
}

// The base layout. The time trial, elimination and drift layouts call it first and then overwrite
// the lines that differ, so their own writes have to come after the call.
void RaceUI::DefaultUI() {
    const Statistics& p = *player;
    SetText(racingUI.rank, RankLine());
    SetText(racingUI.lap, rl::Str("Lap ", p.lap, "/", RaceManager::instance->totalLaps));
    SetText(racingUI.currentLapTime, "Current " + p.currentLapTime);
    SetText(racingUI.totalTime, "Total " + p.totalRaceTime);
    SetText(racingUI.previousLapTime, GetPrevLapTime());
    SetText(racingUI.bestLapTime, GetBestLapTime());
}

void RaceUI::TimeTrialUI() {
    DefaultUI();
    // Replaces a line such as "Lap 2/3" with "Lap 2".
    SetText(racingUI.lap, rl::Str("Lap ", player->lap));
}

void RaceUI::CheckpointRaceUI() {
    const Statistics& p = *player;
    // Each checkpoint counts once per lap: 5 checkpoints over 3 laps give 15. The cast comes
    // before the product, which keeps it signed and wider than int.
    const long long checkpoints = (long long)p.checkpoints.size() * RaceManager::instance->totalLaps;
    SetText(racingUI.rank, RankLine());
    SetText(racingUI.lap, rl::Str("CP ", p.checkpoint, "/", checkpoints));
    SetText(racingUI.currentLapTime, "Time : " + p.currentLapTime);
    // This layout does not build on DefaultUI, so the lines it has no use for are emptied here.
    SetText(racingUI.totalTime, "");
    SetText(racingUI.previousLapTime, "");
    SetText(racingUI.bestLapTime, GetBestLapTime());
}

void RaceUI::EliminationRaceUI() {
    DefaultUI();
    // The elimination counter takes the place of the current lap time that DefaultUI has just
    // written.
    SetText(racingUI.currentLapTime, "Time : " + RaceManager::FormatTime(RaceManager::instance->eliminationCounter));
}

void RaceUI::DriftRaceUI() {
    DefaultUI();
    SetText(racingUI.rank, "");
    SetText(racingUI.currentLapTime, "Time " + player->currentLapTime);
    const DriftPointController* drift = driftpointcontroller.Get();
    // Without a drift scorer on the player, the lap and time lines above are still kept up to
    // date.
    if (!drift) return;
    SetText(driftUI.totalDriftPoints, rl::NumberFormat::Format(drift->totalDriftPoints, "N0") + " Pts");
    SetText(driftUI.currentDriftPoints,
            drift->currentDriftPoints > 0 ? "+ " + rl::NumberFormat::Format(drift->currentDriftPoints, "N0") + " Pts" : "");
    // A multiplier below 2 leaves the text empty.
    SetText(driftUI.driftMultiplier, drift->driftMultiplier >= 2 ? "x " + std::to_string(drift->driftMultiplier) : "");
}

// Text and image are both written on each call, so the warning goes away by itself once
// goingWrongway is false.
void RaceUI::WrongwayUI() {
    const bool wrong = player->goingWrongway;
    SetText(racingUI.wrongwayText, wrong ? "Wrong Way!" : "");
    if (racingUI.wrongwayImage) racingUI.wrongwayImage->SetEnabled(wrong);
}

void RaceUI::ShowReplayUI() {
    if (progressBar && ReplayManager::instance) progressBar->fillAmount = ReplayManager::instance->ReplayPercent;
}

std::string RaceUI::GetPrevLapTime() const {
    return player->prevLapTime.empty() ? "Last --:--:--" : "Last " + player->prevLapTime;
}

std::string RaceUI::GetBestLapTime() const {
    rl::SceneManager* scenes = GetWorld().Service<rl::SceneManager>();
    // The key holds the scene's name, so each track has its own best time: a scene named "Alpine"
    // reads "BestTimeAlpine". Code that stores the time has to build the same key.
    const std::string key = "BestTime" + (scenes ? scenes->ActiveSceneName() : std::string());
    rl::Prefs& prefs = rl::Prefs::Instance();
    return prefs.HasKey(key) ? "Best " + prefs.GetString(key) : "Best --:--:--";
}

// Guards access to the ranking for all the tables. They stop at the first null, so the rows after
// it keep their earlier content. k must not be negative.
Statistics* RaceUI::RankedRacer(int k) const {
    RankManager* ranks = RankManager::instance;
    // Both limits are tested because totalRacers and the size of racerRanks are separate values
    // that may differ.
    if (!ranks || k >= ranks->totalRacers || size_t(k) >= ranks->racerRanks.size()) return nullptr;
    const Ranker& record = ranks->racerRanks[size_t(k)];
    rl::SceneObject* racer = record.racer.Get();
    if (!racer) return nullptr;
    // The Statistics stored in the record is used only if it sits on the record's own racer
    // object; otherwise the component is looked up on that object.
    if (Statistics* s = record.stats.Get(); s && &s->Object() == racer) return s;
    return racer->GetComponent<Statistics>();
}

std::string RaceUI::TableName(int k, const Statistics& racer) const {
    if (!RaceManager::instance || RaceManager::instance->_raceType != RaceType::SpeedTrap) return racer.racerDetails.racerName;
    // Indexes racerRanks without a check, so k has to be a row for which RankedRacer has just
    // returned a racer.
    const float speed = RankManager::instance->racerRanks[size_t(k)].speedRecord;
    return racer.racerDetails.racerName + " [" + rl::NumberFormat::ToText(speed) + " mph]";
}

void RaceUI::ShowStartingGrid() {
    for (int k = 0; k < int(startingGrid.size()); ++k) {
        Statistics* racer = RankedRacer(k);
        if (!racer) break;
        RacerInfoUI& row = startingGrid[size_t(k)];
        SetText(row.position, rl::Str(racer->rank));
        SetText(row.name, racer->racerDetails.racerName);
        SetText(row.vehicleName, racer->racerDetails.vehicleName);
    }
}

void RaceUI::ShowInRaceStandings() {
    // A lone racer has no standings to show; RefreshInRaceStandings makes the same test and leaves
    // the rows hidden.
    if (!RankManager::instance || RankManager::instance->totalRacers < 2) return;
    for (int k = 0; k < int(racingUI.inRaceStandings.size()); ++k) {
        Statistics* racer = RankedRacer(k);
        if (!racer) break;
        RacerInfoUI& row = racingUI.inRaceStandings[size_t(k)];
        SetText(row.name, TableName(k, *racer));
        // The colour is set again on each call because the player changes rows: on moving from row
        // 3 to row 2, row 3 has to go back to normalColor.
        const rl::Color& c = racer == player.Get() ? racingUI.playerColor : racingUI.normalColor;
        SetColor(row.position, c);
        SetColor(row.name, c);
    }
}

// Brings back the rows that ClearUI hid, up to one for each racer: with 5 rows and 3 racers, the
// first 3 appear. It never hides a row.
void RaceUI::RefreshInRaceStandings() {
    RankManager* ranks = RankManager::instance;
    if (!ranks || ranks->totalRacers < 2) return;
    for (int k = 0; k < int(racingUI.inRaceStandings.size()) && k < ranks->totalRacers; ++k) {
        const RacerInfoUI& row = racingUI.inRaceStandings[size_t(k)];
        if (!row.position) continue;
        if (rl::Transform* parent = row.position->GetTransform().Parent()) parent->Object().SetActive(true);
    }
}

void RaceUI::ShowRaceResults() {
    for (int k = 0; k < int(raceResults.size()); ++k) {
        Statistics* racer = RankedRacer(k);
        if (!racer) break;
        RacerInfoUI& row = raceResults[size_t(k)];
        SetText(row.position, rl::Str(racer->rank));
        SetText(row.name, TableName(k, *racer));
        std::string total = "Running...";
        // Tested before finishedRace, so a racer with both flags set reads "Knocked Out". The
        // table is filled again on each update in the Complete state, which lets "Running..." turn
        // into a time when that racer finishes.
        if (racer->knockedOut) total = "Knocked Out";
        else if (racer->finishedRace) total = racer->totalRaceTime;
        SetText(row.totalTime, total);
        SetText(row.bestLapTime, racer->bestLapTime.empty() ? "--:--:--" : racer->bestLapTime);
        SetText(row.vehicleName, racer->racerDetails.vehicleName);
    }
}

void RaceUI::ShowDriftResults() {
    const DriftPointController* drift = driftpointcontroller.Get();
    if (!drift) return;
    const Statistics* stats = drift->GetComponent<Statistics>();
    SetText(driftResults.totalPoints, "Total Points : " + rl::NumberFormat::Format(drift->totalDriftPoints, "N0"));
    if (stats) SetText(driftResults.driftRaceTime, "Time : " + stats->totalRaceTime);
    SetText(driftResults.bestDrift, "Best Drift : " + rl::NumberFormat::Format(drift->bestDrift, "N0") + " pts");
    SetText(driftResults.longestDrift, "Longest Drift : " + rl::NumberFormat::Format(drift->longestDrift, "0.00") + " s");
    // Rank 0 stands for missing Statistics and lights no medal, since the tests below ask for 1, 2
    // and above 2.
    const int rank = stats ? stats->rank : 0;
    auto show = [](const rl::Ref<rl::Image>& medal, bool shown) {
        // This runs on each update while the results are up, so SetActive is called only when the
        // medal's state really changes.
        if (rl::Image* m = medal.Get(); m && m->Object().ActiveSelf() != shown) m->Object().SetActive(shown);
    };
    show(driftResults.gold, rank == 1);
    show(driftResults.silver, rank == 2);
    show(driftResults.bronze, rank > 2);
}

}  // namespace Pelotan
