#pragma once
#include <string>
#include <vector>

#include "game/race/RaceManager.h"
#include "tests/support/FixtureTrack.h"
#include "tests/support/RideTrack.h"

namespace rl::test {

// The stadium loop dressed for real bikes (24 route nodes, no opponent templates), ready for a race
// of real bike templates. Use `t` as the fixture; Enter sets the race up, then StartAndSpawn.
struct StadiumRace {
    RideTrack ride;
    FixtureTrack t;

    explicit StadiumRace(int gridSlots) : t(Layout(gridSlots)) { ride.Dress(t); }

    SceneObject* Bike(const std::string& resource) { return RideTrack::Bike(t, resource); }

    // The first bike is the race's player on the first slot, the others follow it in order; no
    // countdown, nothing taken from the stored race settings.
    void Enter(SceneObject* player, const std::vector<SceneObject*>& opponents, int laps) {
        Pelotan::RaceManager& race = *t.race;
        race.loadRacePreferences = false;
        race.playerCar = player;
        race.opponentCars.clear();
        for (SceneObject* o : opponents) race.opponentCars.emplace_back(o);
        race._playerSpawnPosition = Pelotan::PlayerSpawnPosition::Selected;
        race.playerStartRank = 1;
        race.totalRacers = int(opponents.size()) + 1;
        race.totalLaps = laps;
        race.countdownDelay = 0;
        race.countdownFrom = 0;
    }

private:
    static FixtureTrack::Options Layout(int gridSlots) {
        FixtureTrack::Options options;
        options.nodes = 24;
        options.gridSlots = gridSlots;
        options.opponentTemplates = 0;
        return options;
    }
};

}  // namespace rl::test
