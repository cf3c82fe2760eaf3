/*
 * Holds the settings of a race and brings them into a consistent state before the racers spawn.
 * OnCreate publishes the instance and lets a DataLoader overwrite scene values with stored
 * choices. OnFirstFrame then adjusts the result to the race type, configures the nodes and spawns
 * the racers, in that order. Later frames only drive the elimination clock, and only in an
 * Elimination race.
 */
#include "game/race/RaceManager.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/audio/SoundManager.h"
#include "game/race/DataLoader.h"
#include "game/race/Statistics.h"

namespace Pelotan {

// Set in OnCreate and cleared in OnDestroyed, so code that runs outside that span, or in a scene
// without a manager, must expect null.
RaceManager* RaceManager::instance = nullptr;
bool RaceManager::startingGridWaitsForPlayer = false;

// The keys are strings separate from the members, so renaming a member does not change its key. A
// member not added here is not part of the table.
void RaceManager::Describe(rl::FieldTable<RaceManager>& f) {
    f.Add("aiDifficulty", &RaceManager::aiDifficulty)
        .Add("_raceType", &RaceManager::_raceType)
        .Add("_raceState", &RaceManager::_raceState)
        .Add("_playerSpawnPosition", &RaceManager::_playerSpawnPosition)
        .Add("_aiSpawnType", &RaceManager::_aiSpawnType)
        .Add("timerType", &RaceManager::timerType)
        .Add("totalLaps", &RaceManager::totalLaps)
        .Add("totalRacers", &RaceManager::totalRacers)
        .Add("playerStartRank", &RaceManager::playerStartRank)
        .Add("countdownFrom", &RaceManager::countdownFrom)
        .Add("currentCountdownTime", &RaceManager::currentCountdownTime)
        .Add("raceDistance", &RaceManager::raceDistance)
        .Add("countdownDelay", &RaceManager::countdownDelay)
        .Add("countdownTimer", &RaceManager::countdownTimer)
        .Add("initialCheckpointTime", &RaceManager::initialCheckpointTime)
        .Add("driftTimeLimit", &RaceManager::driftTimeLimit)
        .Add("eliminationTime", &RaceManager::eliminationTime)
        .Add("eliminationCounter", &RaceManager::eliminationCounter)
        .Add("ghostAlpha", &RaceManager::ghostAlpha)
        .Add("goldDriftPoints", &RaceManager::goldDriftPoints)
        .Add("silverDriftPoints", &RaceManager::silverDriftPoints)
        .Add("bronzeDriftPoints", &RaceManager::bronzeDriftPoints)
        .Add("pathContainer", &RaceManager::pathContainer)
        .Add("spawnpointContainer", &RaceManager::spawnpointContainer)
        .Add("checkpointContainer", &RaceManager::checkpointContainer)
        .Add("timeTrialStartPoint", &RaceManager::timeTrialStartPoint)
        .Add("playerCar", &RaceManager::playerCar)
        .Add("playerPointer", &RaceManager::playerPointer)
        .Add("opponentPointer", &RaceManager::opponentPointer)
        .Add("racerName", &RaceManager::racerName)
        .Add("activeGhostCar", &RaceManager::activeGhostCar)
        .Add("opponentCars", &RaceManager::opponentCars)
        .Add("spawnpoints", &RaceManager::spawnpoints)
        .Add("raceRewards", &RaceManager::raceRewards)
        .Add("opponentNamesList", &RaceManager::opponentNamesList)
        .Add("eliminationList", &RaceManager::eliminationList)
        .Add("playerName", &RaceManager::playerName)
        .Add("ghostShader", &RaceManager::ghostShader)
        .Add("ghostMaterial", &RaceManager::ghostMaterial)
        .Add("startCountdown", &RaceManager::startCountdown)
        .Add("continueAfterFinish", &RaceManager::continueAfterFinish)
        .Add("showRacerNames", &RaceManager::showRacerNames)
        .Add("showRacerPointers", &RaceManager::showRacerPointers)
        .Add("showRaceInfoMessages", &RaceManager::showRaceInfoMessages)
        .Add("forceWrongwayRespawn", &RaceManager::forceWrongwayRespawn)
        .Add("raceStarted", &RaceManager::raceStarted)
        .Add("raceCompleted", &RaceManager::raceCompleted)
        .Add("loadRacePreferences", &RaceManager::loadRacePreferences)
        .Add("allowDuplicateRacers", &RaceManager::allowDuplicateRacers)
        .Add("assignAiRacerNames", &RaceManager::assignAiRacerNames)
        .Add("assignPlayerName", &RaceManager::assignPlayerName)
        .Add("enableGhostVehicle", &RaceManager::enableGhostVehicle)
        .Add("useGhostMaterial", &RaceManager::useGhostMaterial)
        .Add("enableReplay", &RaceManager::enableReplay)
        .Add("autoStartReplay", &RaceManager::autoStartReplay)
        .Add("showStartingGrid", &RaceManager::showStartingGrid)
        .Add("timeTrialAutoDrive", &RaceManager::timeTrialAutoDrive)
        .Add("penalties", &RaceManager::penalties)
        .Add("timeLimit", &RaceManager::timeLimit);
}

// The instance is set first because LoadRacePreferences finds its target through it and gives up
// when it is null. Without a DataLoader the scene's values stand and a warning is logged.
void RaceManager::OnCreate() {
    instance = this;
    if (!loadRacePreferences) return;
    if (auto* loader = GetWorld().FindObjectOfType<DataLoader>())
        loader->LoadRacePreferences();
    else
        rl::Log::Warning("Add a DataLoader component to your scene to load race preferences!");
}

void RaceManager::OnDestroyed() {
    // Another manager may have taken over the pointer by now; clearing it without this test would
    // cut that one off.
    if (instance == this) instance = nullptr;
}

// The race type is adjusted after OnCreate, so its rules win over stored preferences: a stored
// opponent count does not add racers to a TimeTrial.
void RaceManager::OnFirstFrame() {
    AdjustSettingsToRaceType();
    ConfigureNodes();
    SpawnRacers();
}

// The clock starts from the value that AdjustSettingsToRaceType put into eliminationCounter, so it
// needs the first-frame step to have run.
void RaceManager::OnUpdate() {
    if (_raceType == RaceType::Elimination) CalculateEliminationTime();
}

// Applied before anything spawns, so the clamps of SpawnRacers act on the adjusted values.
void RaceManager::AdjustSettingsToRaceType() {
    switch (_raceType) {
    case RaceType::Circuit:
        timerType = TimerType::CountUp;
        break;
    case RaceType::LapKnockout:
        // With one racer there would be nobody to knock out, and the lap count below would come to
        // 0.
        if (totalRacers <= 1) totalRacers = 2;
        timerType = TimerType::CountUp;
        // Replaces any lap count from the scene or the preferences: 4 stored opponents make 5
        // racers and so 4 laps, and the minimum of 2 racers gives 1 lap.
        totalLaps = totalRacers - 1;
        break;
    case RaceType::TimeTrial:
        enableReplay = false;
        showStartingGrid = false;
        timerType = TimerType::CountUp;
        totalRacers = 1;
        // Only BeforeCountdown is moved; any other music setting stays as it is, and a scene
        // without a SoundManager is skipped. The change is written to the SoundManager itself.
        if (auto* s = SoundManager::instance; s && s->musicStart == MusicStart::BeforeCountdown) s->musicStart = MusicStart::AfterCountdown;
        break;
    // Nothing is forced here: timer, laps and racer count stay as the scene or the preferences set
    // them.
    case RaceType::SpeedTrap:
        break;
    case RaceType::Checkpoints:
        timerType = TimerType::CountDown;
        break;
    case RaceType::Elimination:
        if (totalRacers <= 1) totalRacers = 2;
        timerType = TimerType::CountDown;
        // Fills the counter with a full interval before the first OnUpdate, replacing whatever
        // value the scene held.
        eliminationCounter = eliminationTime;
        break;
    case RaceType::Drift:
        totalRacers = 1;
        showStartingGrid = false;
        // Drift is the one type whose timer direction depends on a setting: it counts down with
        // timeLimit on and up with it off.
        timerType = timeLimit ? TimerType::CountDown : TimerType::CountUp;
        break;
    }
}

}  // namespace Pelotan
