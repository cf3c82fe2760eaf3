#include <gtest/gtest.h>

#include <filesystem>

#include "app/RaceWatch.h"
#include "app/StoreSetup.h"
#include "engine/EngineComponents.h"
#include "engine/core/World.h"
#include "engine/math/Random.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/SceneManager.h"
#include "game/GameComponents.h"
#include "game/menu/PlayerData.h"
#include "game/race/RaceManager.h"
#include "game/race/Statistics.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// A whole race on a real track, headless, the player's bike ridden by the computer driver; the
// stored data lives in dataDir (kept between runs to see that rewards persist).
rl::Json RunRace(const std::string& dataDir, const std::string& scene, const std::string& raceType, int opponents,
                 int laps, bool untilEveryoneFinished = false, const std::string& vehicle = "Falcon600") {
    rl::RegisterEngineComponents();
    Pelotan::RegisterGameComponents();
    redline::GameOptions o;
    o.dataDir = dataDir;
    o.raceType = raceType;
    o.opponents = opponents;
    o.laps = laps;
    o.vehicle = vehicle;
    o.difficulty = "Hard";
    rl::Random::Seed(7);  // the same opponents and the same race every run
    redline::OpenStore(o);
    EXPECT_TRUE(redline::WriteRacePreferences(o));
    rl::World world;
    world.MakeCurrent();
    rl::SceneManager::Of(world).LoadScene(scene);
    redline::RaceWatch watch(world, /*autopilot=*/true);
    const double frame = 1.0 / 60.0;
    auto everyoneDone = [&] {
        auto racers = world.FindObjectsOfType<Pelotan::Statistics>();
        for (auto* s : racers)
            if (!s->finishedRace && !s->knockedOut) return false;
        return !racers.empty();
    };
    while (!(untilEveryoneFinished ? everyoneDone() : watch.PlayerRaceEnded()) && world.time.gameTime < 1800) {
        world.Frame(frame);
        watch.AfterFrame();
    }
    rl::Json results = watch.Results(scene);
    rl::Prefs::Instance().Close();
    return results;
}

const rl::Json& Player(const rl::Json& results) {
    for (auto& r : results["racers"])
        if (r["player"].get<bool>()) return r;
    static rl::Json none;
    return none;
}

using rl::test::TempDir;

}  // namespace

TEST(RaceTypes, EveryRaceTypeRunsToItsEnd) {
    const struct {
        const char* type;
        const char* scene;
        int laps;
    } cases[] = {
        {"Circuit", "HarbourCoast", 1},     {"LapKnockout", "AirportLoop", 1}, {"TimeTrial", "HarbourCoast", 2},
        {"SpeedTrap", "MountainPass", 1},   {"Checkpoints", "HarbourCoast", 1}, {"Checkpoints", "AirportLoop", 1},
        {"Checkpoints", "MountainPass", 1}, {"Elimination", "HarbourCoast", 1}, {"Drift", "AirportLoop", 1},
    };
    for (auto& c : cases) {
        TempDir dir;
        // The drift race is ridden on the supermoto, the bike that slides on the throttle.
        const bool drift = std::string(c.type) == "Drift";
        rl::Json r = RunRace(dir.path.string(), c.scene, c.type, 3, c.laps, false, drift ? "Harrier450SM" : "Falcon600");
        SCOPED_TRACE(std::string(c.type) + " on " + c.scene);
        EXPECT_EQ(r["raceType"], c.type);
        EXPECT_TRUE(r["completed"].get<bool>()) << r.dump(1);
        const rl::Json& me = Player(r);
        ASSERT_FALSE(me.is_null());
        const std::string type = c.type;
        // Riding at the computer's pace the player always gets to the end of these; in the knock-out
        // races against Hard riders either end is possible.
        if (type == "TimeTrial") {  // no finish: the run ends once the set laps are ridden
            EXPECT_GT(me["lap"].get<int>(), c.laps);
            EXPECT_FALSE(me["knockedOut"].get<bool>());
        } else if (type == "Circuit" || type == "SpeedTrap" || type == "Checkpoints" || type == "Drift") {
            EXPECT_TRUE(me["finished"].get<bool>()) << me.dump();
            EXPECT_FALSE(me["knockedOut"].get<bool>()) << me.dump();
        } else {
            EXPECT_NE(me["finished"].get<bool>(), me["knockedOut"].get<bool>()) << me.dump();
            int out = 0;
            for (auto& racer : r["racers"]) out += racer["knockedOut"].get<bool>();
            EXPECT_GE(out, 1);
        }
        if (type == "TimeTrial") {
            EXPECT_GT(me["bestLapSeconds"].get<double>(), 20.0);
            rl::Prefs::Instance().Open(dir.path.string());
            EXPECT_TRUE(rl::Prefs::Instance().HasKey(std::string("BestTime") + c.scene));
            EXPECT_NEAR(rl::Prefs::Instance().GetFloat(std::string("BestTimeFloat") + c.scene), me["bestLapSeconds"].get<double>(), 0.01);
            rl::Prefs::Instance().Close();
        }
        if (type == "SpeedTrap") {
            EXPECT_GT(me["speedRecord"].get<double>(), 20.0);
        }
        if (type == "Drift") {
            // The computer rides for slides in a Drift race and banks some; the drift total gives
            // the medal rank, and the medal the reward.
            const double points = me["driftPoints"].get<double>();
            EXPECT_GT(points, 0.0) << me.dump();
            // Linked slides make one drift long enough for its multiplier to step up.
            EXPECT_GE(me["drift"]["bestMultiplier"].get<int>(), 2) << me.dump();
            EXPECT_GT(me["drift"]["longestDrift"].get<double>(), 5.0) << me.dump();
            EXPECT_EQ(me["crashes"].get<int>(), 0) << me.dump();
            const int medal = points >= 10000 ? 1 : points >= 5000 ? 2 : points >= 1000 ? 3 : 4;
            EXPECT_EQ(me["rank"].get<int>(), medal) << me.dump();
            const int paid[] = {1500, 900, 500, 250};
            EXPECT_EQ(r["reward"]["currency"].get<int>(), paid[medal - 1]) << r.dump(1);
        } else {
            EXPECT_EQ(me["driftPoints"].get<double>(), 0.0);
            EXPECT_TRUE(me["drift"].is_null());
        }
        if (type == "Circuit" || type == "Checkpoints") {
            // Finishers are listed first, in rank order; a rider still out has no total yet and less
            // than the whole race done.
            bool stillOutSeen = false;
            int lastRank = 0;
            for (auto& racer : r["racers"]) {
                SCOPED_TRACE(racer.dump());
                const bool finished = racer["finished"].get<bool>(), out = racer["knockedOut"].get<bool>();
                if (out) continue;  // keeps the place it had when it dropped out
                EXPECT_GT(racer["rank"].get<int>(), lastRank);
                lastRank = racer["rank"].get<int>();
                if (finished) {
                    EXPECT_FALSE(stillOutSeen) << "a finisher below a rider still out";
                    EXPECT_GT(racer["totalSeconds"].get<double>(), 20.0);
                    EXPECT_NE(racer["totalRaceTime"], "Running...");
                    EXPECT_EQ(racer["raceCompletion"].get<double>(), 100.0);
                } else {
                    stillOutSeen = true;
                    EXPECT_EQ(racer["totalRaceTime"], "Running...");
                    EXPECT_EQ(racer["totalSeconds"].get<double>(), 0.0);
                    EXPECT_LT(racer["raceCompletion"].get<double>(), 100.0);
                }
            }
        }
    }
}

TEST(RaceTypes, ARewardIsPaidIntoTheStoreAndSurvivesARestart) {
    TempDir dir;
    // Alone on the track the player wins.
    rl::Json r = RunRace(dir.path.string(), "HarbourCoast", "Circuit", 0, 1);
    const rl::Json& me = Player(r);
    ASSERT_TRUE(me["finished"].get<bool>()) << r.dump(1);
    EXPECT_EQ(me["rank"], 1);
    int reward = r["reward"]["currency"].get<int>();
    EXPECT_GT(reward, 0);
    EXPECT_EQ(r["storedCurrency"], 1000 + reward);
    // A new start of the game reads the same balance back.
    rl::Prefs::Instance().Open(dir.path.string());
    Pelotan::PlayerData::LoadCurrency();
    EXPECT_EQ(Pelotan::PlayerData::currency, 1000 + reward);
    rl::Prefs::Instance().Close();
}

TEST(RaceTypes, SixBikesRideThreeLapsOnEveryTrack) {
    for (const char* scene : {"HarbourCoast", "AirportLoop", "MountainPass"}) {
        TempDir dir;
        rl::Json r = RunRace(dir.path.string(), scene, "Circuit", 5, 3, /*untilEveryoneFinished=*/true);
        SCOPED_TRACE(scene);
        ASSERT_EQ(r["racers"].size(), 6u);
        for (auto& racer : r["racers"]) {
            EXPECT_TRUE(racer["finished"].get<bool>()) << racer.dump();
            // Also the last one over the line, in the frame the results are written.
            EXPECT_EQ(racer["raceCompletion"].get<double>(), 100.0) << racer.dump();
            EXPECT_GT(racer["bestLapSeconds"].get<double>(), 30.0) << racer.dump();
            std::printf("%-14s %-22s rank %d best %s total %s respawns %d\n", scene, racer["name"].get<std::string>().c_str(),
                        racer["rank"].get<int>(), racer["bestLapTime"].get<std::string>().c_str(),
                        racer["totalRaceTime"].get<std::string>().c_str(), racer["respawns"].get<int>());
        }
    }
}
