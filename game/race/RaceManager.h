#pragma once
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Field.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/render/RenderAssets.h"
#include "game/ai/AiDifficulty.h"
#include "game/race/AISpawnType.h"
#include "game/race/PlayerSpawnPosition.h"
#include "game/race/RaceRewards.h"
#include "game/race/RaceState.h"
#include "game/race/RaceType.h"
#include "game/race/TimerType.h"

namespace Pelotan {

class Statistics;

// The race controller of a track scene: settings, race state, the scene's route, grid and
// checkpoints, and the race's timeline from spawning to the results.
class RaceManager : public rl::Component {
    RL_COMPONENT(RaceManager)
public:
    static RaceManager* instance;
    // Whether a track's starting grid waits for the player's start. The app sets it for a player at
    // a window; without anyone at the keys (headless, autopilot, scripted or timed runs, tests) a
    // race goes straight to the countdown.
    static bool startingGridWaitsForPlayer;
    static constexpr const char* kRaceCompletedText = "RACE COMPLETED";

    AiDifficulty aiDifficulty = AiDifficulty::Custom;
    RaceType _raceType = RaceType::Circuit;
    RaceState _raceState = RaceState::StartingGrid;
    PlayerSpawnPosition _playerSpawnPosition = PlayerSpawnPosition::Randomized;
    AISpawnType _aiSpawnType = AISpawnType::Randomized;
    TimerType timerType = TimerType::CountUp;
    int totalLaps = 3;
    int totalRacers = 4;
    int playerStartRank = 4;
    int countdownFrom = 3;
    int currentCountdownTime = 0;
    float raceDistance = 0;
    float countdownDelay = 3;
    float countdownTimer = 1;
    float initialCheckpointTime = 10;
    float driftTimeLimit = 60;
    float eliminationTime = 30;
    float eliminationCounter = 0;
    float ghostAlpha = 0.3f;
    float goldDriftPoints = 10000;
    float silverDriftPoints = 5000;
    float bronzeDriftPoints = 1000;
    rl::Ref<rl::SceneObject> pathContainer;
    rl::Ref<rl::SceneObject> spawnpointContainer;
    rl::Ref<rl::SceneObject> checkpointContainer;
    rl::Ref<rl::SceneObject> timeTrialStartPoint;
    rl::Ref<rl::SceneObject> playerCar;  // a template
    rl::Ref<rl::SceneObject> playerPointer;
    rl::Ref<rl::SceneObject> opponentPointer;
    rl::Ref<rl::SceneObject> racerName;
    rl::Ref<rl::SceneObject> activeGhostCar;
    std::vector<rl::Ref<rl::SceneObject>> opponentCars;
    std::vector<rl::Ref<rl::SceneObject>> spawnpoints;
    std::vector<RaceRewards> raceRewards;
    std::vector<std::string> opponentNamesList;
    std::vector<rl::Ref<Statistics>> eliminationList;
    std::string opponentNames;  // the loaded "RacerNames" text
    std::istringstream nameReader;
    std::string playerName = "You";
    std::string ghostShader;  // a shader's name; empty = not set
    std::shared_ptr<rl::Material> ghostMaterial;
    bool startCountdown = false;
    bool continueAfterFinish = true;
    bool showRacerNames = true;
    bool showRacerPointers = true;
    bool showRaceInfoMessages = true;
    bool forceWrongwayRespawn = false;
    bool raceStarted = false;
    bool raceCompleted = false;
    bool loadRacePreferences = false;
    bool allowDuplicateRacers = false;
    bool assignAiRacerNames = true;
    bool assignPlayerName = true;
    bool enableGhostVehicle = true;
    bool useGhostMaterial = false;
    bool enableReplay = true;
    bool autoStartReplay = false;
    bool showStartingGrid = false;
    bool timeTrialAutoDrive = true;
    bool penalties = true;
    bool timeLimit = false;

    static void Describe(rl::FieldTable<RaceManager>& f);

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnUpdate() override;
    void OnDestroyed() override;

    // ---- setup ----
    void ConfigureNodes();
    void SpawnRacers();
    // otherVal if otherVal < val; else 1 if val < 2; else val.
    static int SetValue(int val, int otherVal);
    void SetRacerPreferences();
    void LoadRacerNames();
    // A copy of a minimap marker template pointed at the racer.
    void PointAt(rl::SceneObject& pointerTemplate, rl::SceneObject& racer);
    static std::string ReplaceString(std::string stringValue, const std::string& toRemove);

    // ---- flow ----
    rl::Routine Countdown(float delay);
    void StartRace();
    void EndRace(int rank);
    rl::Routine EndRaceRoutine();
    void CalculateRaceRewards(int pos);
    void SwitchRaceState(RaceState state);
    void PauseRace();
    Statistics* GetLastPlace();
    void KnockoutRacer(Statistics* racer);
    void AllOpponentsEliminated();
    void CalculateEliminationTime();
    void ChangeLayer(rl::SceneObject* racer, const std::string& LayerName);
    void RespawnRacer(rl::SceneObject* racer, rl::SceneObject* node, float ignoreCollisionTime);
    rl::Routine Respawn(rl::SceneObject* racer, rl::SceneObject* node, float ignoreCollisionTime);
    void CreateGhostVehicle(rl::SceneObject* racer);
    void ChangeMaterial(rl::SceneObject* racer);
    void DisableRacerInput(rl::SceneObject* racer);
    static std::string FormatTime(float time);
    void AutoStartReplay();

private:
    void AdjustSettingsToRaceType();
    rl::SceneObject* SpawnOpponent(rl::SceneObject& slot);
    void SpawnPlayer(rl::SceneObject& slot);
    static void StopRacerMotion(rl::SceneObject& racer);
    void SetMasterVolume(float volume);
    // Back to the stored volume after a pause.
    void RestoreVolume();
    // Active descendants of root, depth-first, parents before children, root left out.
    static std::vector<rl::SceneObject*> ActiveDescendants(rl::SceneObject* root);
};

}  // namespace Pelotan
