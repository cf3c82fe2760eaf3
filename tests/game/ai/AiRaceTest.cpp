#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/EngineComponents.h"
#include "engine/math/Random.h"
#include "engine/physics/Collision.h"
#include "game/GameComponents.h"
#include "game/ai/OpponentControl.h"
#include "game/race/RaceManager.h"
#include "game/race/Statistics.h"
#include "game/vehicle/BikeController.h"
#include "game/vehicle/controlHub.h"
#include "tests/support/FixtureTrack.h"
#include "tests/support/PrefsSandbox.h"
#include "tests/support/StadiumRace.h"

using namespace Pelotan;
using rl::SceneObject;

namespace {

// Counts the racer's run-ins with the barriers and with other racers.
class ContactCounter : public rl::Component {
    RL_COMPONENT(ContactCounter)
public:
    int walls = 0;
    int racers = 0;
    void OnCollisionEnter(const rl::Collision& c) override {
        rl::SceneObject* other = c.sceneObject.Get();
        if (!other) return;
        if (other->Name() == "Barrier") ++walls;
        else if (other->transform.Root().Object().GetComponent<Statistics>()) ++racers;
    }
};

struct RacerLog {
    std::string bike;
    AiDifficulty difficulty = AiDifficulty::Custom;
    std::vector<float> laps;
    int respawns = 0;
    int crashes = 0;
    bool wasCrashed = false;
    int lastLap = 0;
    float total = 0;
};

}  // namespace

// Six opponent bikes, two of each difficulty, race three laps of the fixture loop with real bike
// physics: every one must finish, and the hard riders must be quicker than the easy ones.
TEST(AiRace, SixBikesOfMixedDifficultyFinishThreeLaps) {
    rl::RegisterEngineComponents();
    RegisterGameComponents();
    rl::Random::Seed(20261223);
    rl::test::PrefsSandbox store;

    rl::test::StadiumRace stadium(6);
    rl::test::FixtureTrack& t = stadium.t;

    const struct {
        const char* bike;
        AiDifficulty difficulty;
    } grid[] = {{"Falcon600", AiDifficulty::Easy},   {"Falcon600", AiDifficulty::Hard},
                {"Falcon600", AiDifficulty::Meduim}, {"Falcon600", AiDifficulty::Meduim},
                {"Falcon600", AiDifficulty::Hard},   {"Falcon600", AiDifficulty::Easy}};
    std::vector<SceneObject*> templates;
    for (auto& g : grid) {
        SceneObject* bike = stadium.Bike(std::string("OpponentVehicles/") + g.bike);
        ASSERT_NE(bike, nullptr) << g.bike;
        bike->GetComponent<OpponentControl>()->difficulty = g.difficulty;
        templates.push_back(bike);
    }
    stadium.Enter(templates[0], {templates.begin() + 1, templates.end()}, 3);
    t.race->_aiSpawnType = AISpawnType::Order;
    t.race->aiDifficulty = AiDifficulty::Custom;  // each keeps its template's difficulty

    t.StartAndSpawn();
    std::vector<SceneObject*> racers = t.Racers();
    ASSERT_EQ(racers.size(), 6u);
    std::map<SceneObject*, RacerLog> logs;
    for (size_t i = 0; i < racers.size(); ++i) {
        logs[racers[i]].bike = grid[i].bike;
        racers[i]->AddComponent<ContactCounter>();
    }

    auto allFinished = [&] {
        for (SceneObject* r : racers)
            if (!r->GetComponent<Statistics>()->finishedRace) return false;
        return true;
    };
    auto watch = [&] {
        for (SceneObject* r : racers) {
            RacerLog& log = logs[r];
            auto* stats = r->GetComponent<Statistics>();
            log.difficulty = r->GetComponent<OpponentControl>()->difficulty;
            if (!stats->finishedRace) log.respawns = stats->respawnCount;
            const bool crashed = r->GetComponent<BikeController>()->crashed;
            if (crashed && !log.wasCrashed && !stats->finishedRace) ++log.crashes;
            log.wasCrashed = crashed;
            if (stats->lap != log.lastLap) {
                if (log.lastLap > 0 && log.laps.size() < 3) log.laps.push_back(stats->prevLapCounter);
                log.lastLap = stats->lap;
            }
            if (stats->finishedRace && log.total == 0) log.total = stats->totalTimeCounter;
        }
        return allFinished();
    };
    const bool finished = t.RunUntil(watch, 400, 1.0 / 50.0);

    std::map<AiDifficulty, std::pair<float, int>> byDifficulty;
    std::printf("%-12s %-8s %8s %8s %8s %8s %8s %7s %6s %7s\n", "bike", "level", "lap 1", "lap 2", "lap 3", "total",
                "respawns", "crashes", "walls", "racers");
    for (SceneObject* r : racers) {
        const RacerLog& log = logs[r];
        auto lap = [&](size_t i) { return i < log.laps.size() ? double(log.laps[i]) : -1.0; };
        auto* contacts = r->GetComponent<ContactCounter>();
        std::printf("%-12s %-8s %8.2f %8.2f %8.2f %8.2f %8d %7d %6d %7d\n", log.bike.c_str(),
                    rl::EnumToString(log.difficulty).c_str(), lap(0), lap(1), lap(2), double(log.total), log.respawns,
                    log.crashes, contacts->walls, contacts->racers);
        EXPECT_TRUE(r->GetComponent<Statistics>()->finishedRace) << r->Name() << " did not complete 3 laps";
        if (log.total > 0) {
            byDifficulty[log.difficulty].first += log.total;
            byDifficulty[log.difficulty].second += 1;
        }
    }
    EXPECT_TRUE(finished);
    auto average = [&](AiDifficulty d) {
        auto& [sum, count] = byDifficulty[d];
        return count ? sum / float(count) : 0.0f;
    };
    std::printf("average race time: Easy %.2f  Meduim %.2f  Hard %.2f\n", double(average(AiDifficulty::Easy)),
                double(average(AiDifficulty::Meduim)), double(average(AiDifficulty::Hard)));
    EXPECT_GT(average(AiDifficulty::Hard), 0);
    EXPECT_LT(average(AiDifficulty::Hard), average(AiDifficulty::Easy));
}

// The framework's arcade bike turns as its bars point and pushes its whole boost for any throttle.
// Ridden by the driver once round the stadium it must neither weave (steering to hold a lean its
// upright body never has swung it from side to side four times a second) nor pump the pedals
// (gas and brake in turn every few steps around the wanted speed).
TEST(AiRace, TheArcadeBikeRidesWithoutWeavingOrPumpingThePedals) {
    rl::RegisterEngineComponents();
    RegisterGameComponents();
    for (const double fps : {50.0, 144.0}) {
        SCOPED_TRACE(fps);
        rl::Random::Seed(20261225);
        rl::test::PrefsSandbox store;
        rl::test::StadiumRace stadium(1);
        rl::test::FixtureTrack& t = stadium.t;
        SceneObject* bike = stadium.Bike("OpponentVehicles/Sparrow300");
        ASSERT_NE(bike, nullptr);
        bike->GetComponent<OpponentControl>()->difficulty = AiDifficulty::Hard;
        stadium.Enter(bike, {}, 2);  // the first crossing of the line starts the first lap
        t.race->aiDifficulty = AiDifficulty::Custom;
        t.StartAndSpawn();
        ASSERT_EQ(t.Racers().size(), 1u);
        SceneObject* racer = t.Racers()[0];
        auto* hub = racer->GetComponent<controlHub>();
        auto* stats = racer->GetComponent<Statistics>();
        ASSERT_TRUE(hub && stats);

        int frames = 0, steerSwings = 0, pedalSwitches = 0, steerSide = 0, pedal = 0;
        float fastest = 0;
        auto watch = [&] {
            if (!t.race->raceStarted || hub->currentSpeed < 30) return stats->finishedRace;
            ++frames;
            fastest = std::max(fastest, hub->currentSpeed);
            // A swing: the bars from one side to the other, past a small dead band.
            const int side = hub->Horizontal > 0.05f ? 1 : hub->Horizontal < -0.05f ? -1 : steerSide;
            if (steerSide != 0 && side != steerSide) ++steerSwings;
            steerSide = side;
            const int now = hub->gas > 0 ? 1 : hub->thang > 0 ? -1 : 0;
            if (now != pedal) ++pedalSwitches;
            pedal = now;
            return stats->finishedRace;
        };
        EXPECT_TRUE(t.RunUntil(watch, 120, 1.0 / fps));
        const double seconds = frames / fps;
        std::printf("arcade bike at %.0f fps: %.1f s above 30 km/h, top %.0f km/h, %d steering swings, %d pedal switches\n", fps, seconds,
                    double(fastest), steerSwings, pedalSwitches);
        ASSERT_GT(seconds, 10.0);
        EXPECT_GT(fastest, 80.0f);
        // Without these fixes: 1.6 swings and 9 pedal switches a second.
        EXPECT_LT(steerSwings / seconds, 0.5);
        EXPECT_LT(pedalSwitches / seconds, 3.0);
    }
}
