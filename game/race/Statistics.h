#pragma once
#include <string>
#include <vector>

#include "engine/core/CachedComponent.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/race/CheckpointType.h"
#include "game/race/RacerDetails.h"

namespace rl {
class Rigidbody;
}

namespace Pelotan {

// A racer's scorecard: route nodes passed, laps, clocks, checkpoints, best lap, wrong way and the
// automatic respawn. Every racer's root carries one.
class Statistics : public rl::Component {
    RL_COMPONENT(Statistics)
public:
    RacerDetails racerDetails;
    int rank = 0;
    int lap = 0;
    int checkpoint = 0;
    std::string currentLapTime;
    std::string prevLapTime;
    std::string totalRaceTime;
    std::string bestLapTime;
    float lapTimeCounter = 0;
    float totalTimeCounter = 0;
    float prevLapCounter = 0;
    float bestLapCounter = 0;  // 0 = no lap closed yet
    float dotProduct = 0;
    float registerDistance = 10;
    float reviveTimer = 0;
    float wrongwayTimer = 0;
    rl::Ref<rl::SceneObject> lastPassedNode;
    rl::Ref<rl::SceneObject> target;
    int currentNodeNumber = 0;
    std::vector<rl::Ref<rl::SceneObject>> path;
    std::vector<bool> passednodes;
    std::vector<rl::Ref<rl::SceneObject>> checkpoints;
    std::vector<bool> passedcheckpoints;
    bool finishedRace = false;
    bool knockedOut = false;
    bool goingWrongway = false;
    bool passedAllNodes = false;
    bool infiniteLaps = false;
    float speedRecord = 0;
    int respawnCount = 0;  // times the race put this racer back on the route (results and tests)
    double lastRespawnTime = -1;  // repeated put-backs of one crash count once
    float lapStartedAt = 0;       // race clock at the start of this lap

    static void Describe(rl::FieldTable<Statistics>& f);

    void OnFirstFrame() override;
    void OnUpdate() override;
    void OnTriggerExit(rl::Collider& other) override;

    void FindPath();
    void FindCheckpoints();
    void Initialize();
    void GetPath();
    void CalculateRaceTimes();
    void NewLap();
    void FinishRace();
    void AIMode();
    void PlayerMode();
    void RegisterCheckpoint(CheckpointType type, float timeAdd);
    void CheckForBestTime();
    void GhostVehicleLogic(bool firstLap, bool beatLastLap);
    void CheckForWrongway();
    void CheckForRespawn();
    // The state is not finite, or the racer is farther than kLostDistance from every route node.
    bool LostFromTheRoute() const;
    static constexpr float kLostDistance = 1000;  // metres; the nearest node is never that far on a track

private:
    bool IsPlayer() const;
    mutable rl::CachedComponent<rl::Rigidbody> body_;  // read every frame
};

}  // namespace Pelotan
