/*
 * Follows one racer through the race. The first frame collects route nodes and checkpoints and
 * sets the lap clock; after that each update advances node progress, then the clocks, then the
 * wrong-way and respawn checks. Leaving a trigger volume closes a lap or registers a checkpoint,
 * and a lap counts only once the nodes have been passed. Laps, an expired drift clock and the race
 * rules lead to FinishRace or a knockout, where RankManager and RaceManager take over.
 */
#include "game/race/Statistics.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/NumberFormat.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "game/drift/DriftPointController.h"
#include "engine/scene/SceneManager.h"
#include "game/ai/OpponentControl.h"
#include "game/audio/SoundManager.h"
#include "game/input/PlayerControl.h"
#include "game/race/Checkpoint.h"
#include "game/race/RaceInfo.h"
#include "game/race/RaceManager.h"
#include "game/race/RankManager.h"
#include "game/replay/GhostVehicle.h"
#include "game/vehicle/controlHub.h"
#include "game/vehicle/Car_Controller.h"
#include "game/vehicle/Motorbike_Controller.h"

namespace Pelotan {

namespace {

const rl::Color kMessageColor = rl::Color::White();

// Walks depth first, parent before children, so the hierarchy order becomes the order of the route
// nodes. An inactive object is left out together with everything below it.
void CollectActiveDescendants(rl::SceneObject& parent, std::vector<rl::Ref<rl::SceneObject>>& out) {
    for (rl::Transform* child : parent.transform.Children()) {
        if (!child->Object().ActiveInHierarchy()) continue;
        out.emplace_back(&child->Object());
        CollectActiveDescendants(child->Object(), out);
    }
}

}  // namespace

void Statistics::Describe(rl::FieldTable<Statistics>& f) {
    f.Add("racerDetails", &Statistics::racerDetails)
        .Add("rank", &Statistics::rank)
        .Add("lap", &Statistics::lap)
        .Add("checkpoint", &Statistics::checkpoint)
        .Add("currentLapTime", &Statistics::currentLapTime)
        .Add("prevLapTime", &Statistics::prevLapTime)
        .Add("totalRaceTime", &Statistics::totalRaceTime)
        .Add("bestLapTime", &Statistics::bestLapTime)
        .Add("lapTimeCounter", &Statistics::lapTimeCounter)
        .Add("totalTimeCounter", &Statistics::totalTimeCounter)
        .Add("prevLapCounter", &Statistics::prevLapCounter)
        .Add("bestLapCounter", &Statistics::bestLapCounter)
        .Add("dotProduct", &Statistics::dotProduct)
        .Add("registerDistance", &Statistics::registerDistance)
        .Add("reviveTimer", &Statistics::reviveTimer)
        .Add("wrongwayTimer", &Statistics::wrongwayTimer)
        .Add("lastPassedNode", &Statistics::lastPassedNode)
        .Add("target", &Statistics::target)
        .Add("currentNodeNumber", &Statistics::currentNodeNumber)
        .Add("path", &Statistics::path)
        .Add("passednodes", &Statistics::passednodes)
        .Add("checkpoints", &Statistics::checkpoints)
        .Add("passedcheckpoints", &Statistics::passedcheckpoints)
        .Add("finishedRace", &Statistics::finishedRace)
        .Add("knockedOut", &Statistics::knockedOut)
        .Add("goingWrongway", &Statistics::goingWrongway)
        .Add("passedAllNodes", &Statistics::passedAllNodes)
        .Add("infiniteLaps", &Statistics::infiniteLaps)
        .Add("speedRecord", &Statistics::speedRecord);
}

bool Statistics::IsPlayer() const { return Object().CompareTag("Player"); }

// ---- set-up ------------------------------------------------------------------------------------

void Statistics::OnFirstFrame() {
    // The set-up methods below use RaceManager::instance without checking it, so without a race
    // the component switches itself off before calling them.
    if (!RaceManager::instance) {
        SetEnabled(false);
        return;
    }
    FindPath();
    FindCheckpoints();
    Initialize();
}

void Statistics::FindPath() {
    path.clear();
    if (rl::SceneObject* container = RaceManager::instance->pathContainer.Get())
        CollectActiveDescendants(*container, path);
    if (path.empty()) rl::Log::Error(rl::Str("Statistics on '", Name(), "': the route has no nodes"));
    // One flag per node, at the same index as in path; GetPath relies on the two sizes being
    // equal.
    passednodes.assign(path.size(), false);
    // Starting with the first node gives a respawn somewhere to go before any node has been
    // reached.
    lastPassedNode = path.empty() ? rl::Ref<rl::SceneObject>() : path.front();
}

// Collects only the checkpoints that matter to the current race type. In other types the list
// stays empty, and OnTriggerExit then ignores every checkpoint.
void Statistics::FindCheckpoints() {
    const RaceManager& rm = *RaceManager::instance;
    rl::SceneObject* container = rm.checkpointContainer.Get();
    if (!container) return;
    const RaceType raceType = rm._raceType;
    checkpoints.clear();
    for (Checkpoint* c : container->GetComponentsInChildren<Checkpoint>()) {
        bool counts = (raceType == RaceType::SpeedTrap && c->checkpointType == CheckpointType::Speedtrap) ||
                      (raceType == RaceType::Checkpoints && c->checkpointType == CheckpointType::TimeCheckpoint);
        if (counts) checkpoints.emplace_back(&c->Object());
    }
    passedcheckpoints.assign(checkpoints.size(), false);
}

// Sets the first lap and, for the race types with a time budget, the starting value of the lap
// clock. Other types leave the clock as it is, at zero by default.
void Statistics::Initialize() {
    const RaceManager& rm = *RaceManager::instance;
    lap = 1;
    if (rm._raceType == RaceType::Checkpoints) lapTimeCounter = rm.initialCheckpointTime;
    else if (rm._raceType == RaceType::Elimination) lapTimeCounter = rm.eliminationTime;
    else if (rm._raceType == RaceType::Drift && rm.timeLimit) lapTimeCounter = rm.driftTimeLimit;
    // A time trial has no last lap: NewLap skips both the final-lap message and the finish.
    infiniteLaps = rm._raceType == RaceType::TimeTrial;
}

// ---- every frame -------------------------------------------------------------------------------

void Statistics::OnUpdate() {
    if (!RaceManager::instance) return;
    GetPath();
    CalculateRaceTimes();
    CheckForWrongway();
    CheckForRespawn();
}

// Nodes are reached strictly in index order, at most one per frame: only the current node is
// tested, and driving past a later one does nothing. The distance is measured from the target
// object, not from the racer itself.
void Statistics::GetPath() {
    if (path.empty()) return;
    // The index is a public field, so an out-of-range value goes back to the first node before it
    // is used.
    if (currentNodeNumber < 0 || size_t(currentNodeNumber) >= path.size()) currentNodeNumber = 0;
    const size_t k = size_t(currentNodeNumber);
    rl::SceneObject* node = path[k].Get();
    rl::SceneObject* routeTarget = target.Get();
    if (node && routeTarget &&
        rl::Vector3::Distance(routeTarget->transform.Position(), node->transform.Position()) <= registerDistance) {
        ++currentNodeNumber;
        passednodes[k] = true;
        // Points to the node before the one just reached: reaching node 3 stores node 2, and
        // reaching node 0 stores the last node of the loop. Respawns use this node.
        lastPassedNode = path[k == 0 ? path.size() - 1 : k - 1];
    }
    // Since nodes are taken in order, the flag of the last one stands for the whole lap. It stays
    // set after the index wraps, until NewLap clears the flags.
    passedAllNodes = passednodes.back();
    if (size_t(currentNodeNumber) >= path.size()) currentNodeNumber = 0;
}

// Both clocks run only while the race is on and this racer is still in it, but the texts are
// formatted every frame, so they also show the starting and final values.
void Statistics::CalculateRaceTimes() {
    RaceManager& rm = *RaceManager::instance;
    const float dt = GetTime().DeltaTime();
    if (rm.raceStarted && !knockedOut && !finishedRace) {
        if (rm.timerType == TimerType::CountUp) {
            lapTimeCounter += dt;
        } else {
            lapTimeCounter -= dt;
            // Only the checkpoint and drift races act here when the budget runs out. In an
            // elimination race the clock simply goes on below zero.
            if (lapTimeCounter <= 0) {
                if (rm._raceType == RaceType::Checkpoints) {
                    // Set before the call, so the clock block above is not entered again for this
                    // racer on the next frame.
                    knockedOut = true;
                    rm.KnockoutRacer(this);
                } else if (rm._raceType == RaceType::Drift) {
                    FinishRace();
                }
            }
        }
        totalTimeCounter += dt;
    }
    currentLapTime = RaceManager::FormatTime(lapTimeCounter);
    totalRaceTime = RaceManager::FormatTime(totalTimeCounter);
}

void Statistics::CheckForWrongway() {
    // Reads the timer as the previous frame left it, so the flag goes up after a full second
    // against the route and drops one frame after the timer is reset.
    goingWrongway = wrongwayTimer >= 1;
    rl::SceneObject* routeTarget = target.Get();
    float speed = 0;
    if (auto* body = body_.Get(Object())) speed = body->Velocity().Magnitude();
    bool against = false;
    if (routeTarget) {
        // Compares headings by plain difference. Headings of 10 and 190 degrees differ by 180 and
        // count as against the route; 350 and 10 differ by 340, which falls outside the range, as
        // it should for nearly equal directions.
        float h = std::abs(routeTarget->transform.Rotation().EulerY() - GetTransform().Rotation().EulerY());
        against = h >= 120 && h <= 230;
    }
    // Below this speed the timer is cleared, so a racer that stands turned round, after a spin for
    // example, is not reported.
    if (against && speed >= 5) wrongwayTimer += GetTime().DeltaTime();
    else wrongwayTimer = 0;
}

bool Statistics::LostFromTheRoute() const {
    const rl::Vector3 p = GetTransform().Position();
    const rl::Quaternion q = GetTransform().Rotation();
    // Rotation and both velocities are checked too, because the distance test below looks only at
    // position and would not notice a broken value in them.
    bool finite = std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) && std::isfinite(q.x) && std::isfinite(q.y) &&
                  std::isfinite(q.z) && std::isfinite(q.w);
    if (const auto* body = body_.Get(Object())) {
        const rl::Vector3 v = body->Velocity(), w = body->AngularVelocity();
        finite = finite && std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(w.x) &&
                 std::isfinite(w.y) && std::isfinite(w.z);
    }
    if (!finite) return true;
    // Squared distances avoid a square root for each node: 1000 becomes 1,000,000. An empty
    // reference never counts as near.
    const float far2 = kLostDistance * kLostDistance;
    auto near = [&](const rl::Ref<rl::SceneObject>& node) { return node && (node->transform.Position() - p).SqrMagnitude() < far2; };
    if (near(lastPassedNode) || near(target)) return false;  // the usual case, without a search
    // This is also true for an empty path, which is why CheckForRespawn tests for one before
    // asking.
    return std::none_of(path.begin(), path.end(), near);
}

void Statistics::CheckForRespawn() {
    if (finishedRace && knockedOut) return;
    RaceManager& rm = *RaceManager::instance;
    // A racer with a broken state or thrown far from the route would never come back on its own.
    if (rm.raceStarted && !path.empty() && LostFromTheRoute()) {
        rl::SceneObject* node = lastPassedNode ? lastPassedNode.Get() : path.front().Get();
        rl::Log::Warning(rl::Str("Racer \"", Object().Name(), "\" is far from the route or its state is not finite; put back on the route"));
        rm.RespawnRacer(&Object(), node, 3);
        reviveTimer = 0;
        // The racer has just been put back, so the roll and wrong-way test is left for the next
        // frame.
        return;
    }
    const float roll = GetTransform().LocalRotation().EulerZ();
    // A roll between 80 and 280 degrees means lying on a side or upside down; a lean of 30 either
    // way reads as 30 or 330 and is fine. When the race asks for it, going the wrong way counts as
    // well.
    const bool down = (roll > 80 && roll < 280) || (rm.forceWrongwayRespawn && goingWrongway);
    if (!down) {
        reviveTimer = 0;
        return;
    }
    reviveTimer += GetTime().DeltaTime();
    // The five seconds must be unbroken, since one good frame clears the timer. For wrong-way
    // driving they start after the second that raises the flag, so the respawn comes after about
    // six.
    if (reviveTimer >= 5) {
        rm.RespawnRacer(&Object(), lastPassedNode.Get(), 3);
        reviveTimer = 0;
    }
}

// ---- finish line and checkpoints ---------------------------------------------------------------

void Statistics::OnTriggerExit(rl::Collider& other) {
    rl::SceneObject& volume = other.Object();
    // The lap closes on leaving the volume, not on entering it. Requiring the nodes stops a racer
    // from gaining laps by crossing the line back and forth.
    if (volume.Name() == "FinishLine" && passedAllNodes) {
        ++lap;
        NewLap();
    }
    if (auto* cp = volume.GetComponent<Checkpoint>()) {
        for (size_t j = 0; j < checkpoints.size() && j < passedcheckpoints.size(); ++j) {
            // Each checkpoint counts once per lap, since its flag is cleared only in NewLap. One
            // that FindCheckpoints did not collect matches nothing here.
            if (checkpoints[j].Get() == &volume && !passedcheckpoints[j]) {
                passedcheckpoints[j] = true;
                RegisterCheckpoint(cp->checkpointType, cp->timeToAdd);
                break;
            }
        }
    }
}

// Closes the lap just driven; lap already holds the number of the next one. The lap time must be
// taken before lapStartedAt moves and before the lap clock is cleared further down.
void Statistics::NewLap() {
    if (finishedRace || knockedOut || !RaceManager::instance) return;
    RaceManager& rm = *RaceManager::instance;
    passedAllNodes = false;
    // In a count-down race the lap clock is a budget (or the elimination clock, which runs on below
    // zero), not the time the lap took: that comes from the race clock.
    if (rm.timerType == TimerType::CountDown) {
        // With the race clock at 95 s and the lap begun at 50 s, the lap took 45 s, whatever
        // checkpoints added to the budget.
        prevLapCounter = totalTimeCounter - lapStartedAt;
        prevLapTime = RaceManager::FormatTime(prevLapCounter);
    } else {
        prevLapCounter = lapTimeCounter;
        prevLapTime = currentLapTime;
    }
    lapStartedAt = totalTimeCounter;
    CheckForBestTime();
    passednodes.assign(passednodes.size(), false);
    passedcheckpoints.assign(passedcheckpoints.size(), false);
    if (!infiniteLaps) {
        // With three laps in total, the second crossing makes lap 3 and shows the message; the
        // third makes lap 4 and finishes the race.
        if (lap == rm.totalLaps && rm.showRaceInfoMessages && IsPlayer()) PostRaceInfo("Final Lap!", 2, kMessageColor);
        if (lap > rm.totalLaps) FinishRace();
    }
    // A count-down budget is carried over into the next lap; only a lap stopwatch starts again
    // from zero.
    if (rm.timerType != TimerType::CountDown) lapTimeCounter = 0;
    // When the last but one racer completes a lap, the one behind it is out: with six still in,
    // this happens when rank 5 crosses the line.
    if (RankManager* ranks = RankManager::instance; rm._raceType == RaceType::LapKnockout && ranks && rank == ranks->currentRacers - 1) {
        if (Statistics* last = rm.GetLastPlace()) rm.KnockoutRacer(last);
    }
}

// Compares the lap with this race's best and then, for the player only, with the best stored for
// the scene. A lap equal to the race's best changes neither the best time nor the ghost.
void Statistics::CheckForBestTime() {
    if (bestLapCounter == 0) {
        bestLapCounter = prevLapCounter;
        bestLapTime = prevLapTime;
        GhostVehicleLogic(true, false);
    } else if (prevLapCounter < bestLapCounter) {
        bestLapCounter = prevLapCounter;
        bestLapTime = prevLapTime;
        GhostVehicleLogic(false, true);
    } else if (prevLapCounter > bestLapCounter) {
        GhostVehicleLogic(false, false);
    }

    if (!IsPlayer()) return;
    const RaceManager* rm = RaceManager::instance;
    const bool showMessages = rm && rm->showRaceInfoMessages;
    rl::SceneManager* scenes = GetWorld().Service<rl::SceneManager>();
    const std::string scene = scenes ? scenes->ActiveSceneName() : std::string();
    // The scene name is part of both keys, so each track has its own record, once as text for
    // display and once as a number for comparing.
    const std::string textKey = "BestTime" + scene;
    const std::string valueKey = "BestTimeFloat" + scene;
    rl::Prefs& prefs = rl::Prefs::Instance();
    // A scene without a stored time takes the first lap closed there as its record.
    if (!prefs.HasKey(valueKey)) {
        prefs.SetString(textKey, prevLapTime);
        prefs.SetFloat(valueKey, std::abs(prevLapCounter));
        if (showMessages) PostRaceInfo("New best time!", 2, kMessageColor);
    }
    if (prefs.GetFloat(valueKey) > prevLapCounter) {
        prefs.SetString(textKey, prevLapTime);
        prefs.SetFloat(valueKey, prevLapCounter);
        if (showMessages) PostRaceInfo("New best time!", 2, kMessageColor);
    }
}

// A first or faster lap becomes the new ghost through CacheValues, while a slower one goes back to
// the cached values. ClearValues comes last, once the ghost has been requested.
void Statistics::GhostVehicleLogic(bool firstLap, bool beatLastLap) {
    RaceManager* rm = RaceManager::instance;
    if (!rm || !rm->enableGhostVehicle) return;
    auto* ghost = GetComponent<GhostVehicle>();
    if (!ghost) return;
    if (firstLap || beatLastLap) ghost->CacheValues();
    else ghost->UseCachedValues();
    rm->CreateGhostVehicle(&Object());
    ghost->ClearValues();
}

void Statistics::RegisterCheckpoint(CheckpointType type, float timeAdd) {
    if (finishedRace || knockedOut || !RaceManager::instance) return;
    const RaceManager& rm = *RaceManager::instance;
    if (type == CheckpointType::TimeCheckpoint) {
        ++checkpoint;
        // Adds to the same clock that CalculateRaceTimes counts down, so a checkpoint prolongs the
        // budget: 12 s left plus 10 s gives 22 s.
        lapTimeCounter += timeAdd;
        if (IsPlayer()) {
            if (SoundManager* sound = SoundManager::instance) sound->PlayDefaultSound(sound->defaultSounds.checkpointSound);
            if (rm.showRaceInfoMessages) PostRaceInfo("+ " + RaceManager::FormatTime(timeAdd), 1, kMessageColor);
        }
    } else if (rm._raceType == RaceType::SpeedTrap) {
        float speed = 0;
        // Car, then motorbike controller, then the hub: the last one present wins.
        if (auto* car = GetComponent<Car_Controller>()) speed = car->currentSpeed;
        if (auto* bike = GetComponent<Motorbike_Controller>()) speed = bike->currentSpeed;
        if (auto* hub = GetComponent<controlHub>()) speed = hub->currentSpeed;
        // This is a sum over all traps, not a top speed: passing two at 80 and 95 gives 175, and
        // Ranker sorts a speed-trap race by it.
        speedRecord += speed;
        if (IsPlayer()) {
            if (SoundManager* sound = SoundManager::instance) sound->PlayDefaultSound(sound->defaultSounds.speedTrapSound);
            if (rm.showRaceInfoMessages) PostRaceInfo("+ " + rl::NumberFormat::ToText(speed) + " mph", 1, kMessageColor);
        }
    }
}

// Runs once per racer. The finishing place is registered before ranks are handed out, because the
// order depends on it.
void Statistics::FinishRace() {
    if (finishedRace) return;
    finishedRace = true;
    if (RankManager::instance) RankManager::instance->RegisterFinisher(Object());
    RaceManager* rm = RaceManager::instance;
    if (!rm) return;
    if (IsPlayer()) {
        // The positions pass runs only every 0.5 s; a player who took a place in the last moments before
        // the line would otherwise be paid (and listed) for the place held at the previous pass.
        // A drift running at the finish counts towards the medal the finish pays for.
        if (auto* drift = GetComponent<DriftPointController>(); drift && rm->_raceType == RaceType::Drift) drift->BankFinalDrift();
        // RegisterFinisher has already sorted the racers, so handing out positions is enough to
        // make the rank passed to EndRace current.
        if (RankManager* ranks = RankManager::instance) ranks->SetCarRank();
        rm->EndRace(rank);
    }
    // The vehicle either drives on under computer control or loses its input.
    if (rm->continueAfterFinish) AIMode();
    else rm->DisableRacerInput(&Object());
}

// Hands the vehicle from the player to the computer. Without a PlayerControl nothing happens, so a
// computer opponent that finishes simply keeps driving. An OpponentControl already present is
// switched on again rather than added a second time.
void Statistics::AIMode() {
    auto* player = GetComponent<PlayerControl>();
    if (!player) return;
    player->SetEnabled(false);
    if (auto* ai = GetComponent<OpponentControl>()) ai->SetEnabled(true);
    else Object().AddComponent<OpponentControl>();
}

// The reverse of AIMode. Without an OpponentControl there is nothing to take over from and the
// call does nothing.
void Statistics::PlayerMode() {
    auto* ai = GetComponent<OpponentControl>();
    if (!ai) return;
    ai->SetEnabled(false);
    if (auto* player = GetComponent<PlayerControl>()) player->SetEnabled(true);
    else Object().AddComponent<PlayerControl>();
}

}  // namespace Pelotan
