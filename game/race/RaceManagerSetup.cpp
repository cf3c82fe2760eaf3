// Race setup: orienting the route, spawning and naming the racers.
#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/math/Random.h"
#include "engine/scene/Resources.h"
#include "game/ai/OpponentControl.h"
#include "game/drift/DriftPointController.h"
#include "game/camera/CameraManager.h"
#include "game/hud/RaceUI.h"
#include "game/hud/RacerName.h"
#include "game/hud/RacerPointer.h"
#include "game/race/RaceManager.h"
#include "game/race/RankManager.h"
#include "game/race/Statistics.h"
#include "game/race/TimeTrialConfig.h"
#include "game/race/WaypointCircuit.h"
#include "game/replay/GhostVehicle.h"

namespace Pelotan {

using rl::Log;
using rl::SceneObject;

// Prepares a track for racing: it turns the route nodes, reads the race distance, fills the grid
// and gives the racers names, markers and difficulty. ActiveDescendants supplies both route nodes
// and grid slots, so hierarchy order sets their sequence, and an inactive object drops out with
// all its children. SpawnRacers settles the counts before placing anyone, because player rank and
// opponent choice depend on them. SetRacerPreferences finds racers by their Statistics in the
// world, so it has to follow the spawning. After that either the starting grid camera takes over
// or the countdown begins.
std::vector<SceneObject*> RaceManager::ActiveDescendants(SceneObject* root) {
    std::vector<SceneObject*> out;
    if (!root) return out;
    auto walk = [&out](auto&& self, const SceneObject& o) -> void {
        for (rl::Transform* c : o.transform.Children()) {
            SceneObject& child = c->Object();
            if (!child.ActiveInHierarchy()) continue;
            out.push_back(&child);
            self(self, child);
        }
    };
    walk(walk, *root);
    return out;
}

void RaceManager::ConfigureNodes() {
    std::vector<SceneObject*> nodes = ActiveDescendants(pathContainer.Get());
    // Each node faces the next and the last faces the first, closing the loop: with 4 nodes, node
    // 3 looks at node 0. With no nodes the body never runs, so the modulo cannot divide by zero.
    for (size_t i = 0; i < nodes.size(); ++i)
        nodes[i]->transform.LookAt(nodes[(i + 1) % nodes.size()]->transform.Position());

    auto* circuit = pathContainer ? pathContainer->GetComponent<WaypointCircuit>() : nullptr;
    if (!circuit || circuit->distances.empty()) {
        Log::Warning("RaceManager: the path container carries no route circuit with distances; race distance stays " +
                     rl::Str(raceDistance));
        return;
    }
    // The last entry alone is used: distances of 0, 120 and 300 give a race distance of 300, with
    // no lap count applied here.
    raceDistance = circuit->distances.back();
}

int RaceManager::SetValue(int val, int otherVal) {
    // This test comes first, so the lower limit of 1 does not hold against a smaller otherVal: (6,
    // 4) gives 4 and (0, 4) gives 1, but (4, 0) gives 0. A grid without slots thus leads to zero
    // racers.
    if (otherVal < val) return otherVal;
    if (val < 2) return 1;
    return val;
}

void RaceManager::SpawnRacers() {
    if (!playerCar) {
        Log::Error("Please add a player vehicle!");
        return;
    }

    // Emptied first, so slots already in the list do not appear twice and inflate the racer count.
    spawnpoints.clear();
    for (SceneObject* slot : ActiveDescendants(spawnpointContainer.Get())) spawnpoints.emplace_back(slot);

    totalRacers = SetValue(totalRacers, int(spawnpoints.size()));
    // The ranking holds a fixed number of records: a racer beyond them would go unranked (and an
    // Elimination could knock no one out), so the grid is not filled past them.
    if (totalRacers > RankManager::maxRacers) {
        Log::Error(rl::Str("RaceManager: ", totalRacers, " racers are more than the ranking holds; the race starts with ",
                           RankManager::maxRacers));
        totalRacers = RankManager::maxRacers;
    }
    // Must follow the final totalRacers. With 6 racers wanted, 4 slots and start rank 5, the total
    // becomes 4 and the rank 4; a rank beyond the total would leave the player unspawned.
    playerStartRank = SetValue(playerStartRank, totalRacers);
    totalLaps = std::clamp(totalLaps, 1, 1000);

    if (_playerSpawnPosition == PlayerSpawnPosition::Randomized) playerStartRank = rl::Random::Range(1, totalRacers);

    // Too few templates for one each: 4 racers need 3 opponents, so 2 templates force random picks
    // with repeats. SpawnOpponent then removes nothing from the list, and it cannot run out
    // halfway down the grid.
    if (int(opponentCars.size()) < totalRacers - 1) {
        _aiSpawnType = AISpawnType::Randomized;
        allowDuplicateRacers = true;
    }

    for (int i = 0; i < totalRacers && i < int(spawnpoints.size()); ++i) {
        SceneObject* slot = spawnpoints[size_t(i)].Get();
        if (!slot) continue;
        // Ranks count from 1 and slots from 0, so start rank 4 is slot 3.
        if (i == playerStartRank - 1)
            SpawnPlayer(*slot);
        else if (!opponentCars.empty())
            SpawnOpponent(*slot);
    }

    if (RankManager::instance) RankManager::instance->RefreshRacerCount();
    if (RaceUI::instance) RaceUI::instance->RefreshInRaceStandings();
    SetRacerPreferences();

    // Returning here starts no countdown, so the racers stay locked until Countdown is called from
    // elsewhere.
    if (showStartingGrid && startingGridWaitsForPlayer) {
        if (CameraManager::instance) CameraManager::instance->ActivateStartingGridCamera();
        return;
    }
    Countdown(countdownDelay);
}

// Needs at least one entry in opponentCars, which SpawnRacers checks before calling. In Order mode
// index 0 is taken and then erased, so templates A, B, C fill successive opponent slots in that
// order.
SceneObject* RaceManager::SpawnOpponent(SceneObject& slot) {
    size_t index = 0;
    if (_aiSpawnType == AISpawnType::Randomized) index = size_t(rl::Random::Range(0, int(opponentCars.size())));
    // Read before the erase below, which would shift another entry into this index.
    SceneObject* templ = opponentCars[index].Get();
    bool consume = _aiSpawnType == AISpawnType::Order || !allowDuplicateRacers;
    // A missing template is removed as well, so the next slot moves on to another one.
    if (consume) opponentCars.erase(opponentCars.begin() + std::ptrdiff_t(index));
    if (!templ) {
        Log::Warning("RaceManager: an opponent template is missing; grid slot " + slot.Name() + " stays empty");
        return nullptr;
    }
    return GetWorld().Instantiate(*templ, slot.transform.Position(), slot.transform.Rotation());
}

// A time trial starts from its own start point, with the grid slot as fallback. The caller has
// already made sure that playerCar is set.
void RaceManager::SpawnPlayer(SceneObject& slot) {
    SceneObject* start = &slot;
    if (_raceType == RaceType::TimeTrial) {
        if (timeTrialStartPoint)
            start = timeTrialStartPoint.Get();
        else
            Log::Warning("RaceManager: no time trial start point; the player starts on grid slot " + slot.Name());
    }
    SceneObject* player = GetWorld().Instantiate(*playerCar, start->transform.Position(), start->transform.Rotation());
    if (_raceType == RaceType::TimeTrial) {
        player->AddComponent<TimeTrialConfig>();
        if (enableGhostVehicle) player->AddComponent<GhostVehicle>();
    }
    if (_raceType == RaceType::Drift && !player->GetComponent<DriftPointController>()) player->AddComponent<DriftPointController>();
}

void RaceManager::SetRacerPreferences() {
    std::vector<Statistics*> racers = GetWorld().FindObjectsOfType<Statistics>();
    // Names are used up as they are handed out, so the text is loaded only when none are left or
    // none were set.
    if (opponentNamesList.empty()) LoadRacerNames();

    for (Statistics* racer : racers) {
        SceneObject& obj = racer->Object();
        obj.SetName(ReplaceString(obj.Name(), "(Clone)"));

        if (obj.CompareTag("Player")) {
            if (assignPlayerName) racer->racerDetails.racerName = playerName;
            if (showRacerPointers && playerPointer) PointAt(*playerPointer, obj);
            // The player is done here; name tags, AI names and difficulty below are for opponents
            // only.
            continue;
        }

        if (assignAiRacerNames && !opponentNamesList.empty()) {
            size_t pick = size_t(rl::Random::Range(0, int(opponentNamesList.size())));
            racer->racerDetails.racerName = opponentNamesList[pick];
            // Removing the name keeps one list entry from going to two racers. Once the list is
            // empty, the remaining opponents keep the name they already have.
            opponentNamesList.erase(opponentNamesList.begin() + std::ptrdiff_t(pick));
        }
        if (showRacerNames && racerName) {
            if (auto* tag = GetWorld().Instantiate(*racerName)->GetComponent<RacerName>()) {
                tag->target.Reset(&obj);
                tag->Initialize();
            }
        }
        if (showRacerPointers && opponentPointer) PointAt(*opponentPointer, obj);
        if (auto* driver = obj.GetComponent<OpponentControl>()) driver->SetDifficulty(aiDifficulty);
    }
}

void RaceManager::PointAt(SceneObject& pointerTemplate, SceneObject& racer) {
    if (auto* pointer = GetWorld().Instantiate(pointerTemplate)->GetComponent<RacerPointer>()) pointer->target.Reset(&racer);
}

void RaceManager::LoadRacerNames() {
    std::optional<std::string> text = rl::Resources::LoadText("RacerNames");
    if (!text) {
        Log::Error("Names not found! Please add a .txt file named 'RacerNames' with a list of names to /Resources folder.");
        return;
    }
    opponentNames = std::move(*text);
    // Reading to the end leaves the stream's end flag set, and str() does not reset it; without
    // clear() a second load would read no lines.
    nameReader.clear();
    nameReader.str(opponentNames);
    std::string line;
    while (std::getline(nameReader, line)) {
        // A text with Windows line ends leaves a carriage return on each line, which would become
        // part of the name.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        opponentNamesList.push_back(line);
    }
}

std::string RaceManager::ReplaceString(std::string stringValue, const std::string& toRemove) {
    // An empty search text is found at any position and erases nothing, so the loop below would
    // never end.
    if (toRemove.empty()) return stringValue;
    // The search resumes where the text was cut, so repeats go as well: "Bike(Clone)(Clone)"
    // becomes "Bike".
    for (size_t at = stringValue.find(toRemove); at != std::string::npos; at = stringValue.find(toRemove, at))
        stringValue.erase(at, toRemove.size());
    return stringValue;
}

}  // namespace Pelotan
