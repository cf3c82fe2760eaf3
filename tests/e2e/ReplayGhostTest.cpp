#include <gtest/gtest.h>

#include <cmath>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>

#include "app/RaceWatch.h"
#include "app/StoreSetup.h"
#include "engine/EngineComponents.h"
#include "engine/core/World.h"
#include "engine/math/Random.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/LayerNames.h"
#include "engine/scene/SceneManager.h"
#include "game/GameComponents.h"
#include "engine/ui/Text.h"
#include "game/hud/GhostGapUI.h"
#include "game/race/RaceManager.h"
#include "game/race/Statistics.h"
#include "game/replay/GhostStore.h"
#include "game/replay/GhostVehicle.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace {

using rl::test::TempDir;

// The executable, headless: a one-lap race with two opponents, then the whole replay forwards and
// backwards; the results file reports how faithful and how small the recording is.
TEST(Replay, HeadlessReplayOfARaceIsFaithfulAndSmall) {
    TempDir dir("replay");
    const std::string results = (dir.path / "results.json").string();
    const std::string cmd = std::string(RL_REDLINE_BIN) + " --headless --autopilot --until-finish --replay --laps 1 --opponents 2 --seed 3" +
                            " --scene AirportLoop --log-level warning --data-dir " + dir.path.string() + " --results " + results + " 2>&1";
    FILE* p = ::popen(cmd.c_str(), "r");
    ASSERT_TRUE(p);
    std::string output;
    std::array<char, 4096> buf;
    while (size_t n = std::fread(buf.data(), 1, buf.size(), p)) output.append(buf.data(), n);
    int status = ::pclose(p);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    std::ifstream in(results);
    rl::Json r = rl::Json::parse(in);
    // The existing keys stay.
    for (const char* key : {"scene", "raceType", "completed", "simulatedSeconds", "racers", "reward", "storedCurrency"})
        EXPECT_TRUE(r.contains(key)) << key;
    ASSERT_TRUE(r.contains("replay")) << r.dump(2);
    const rl::Json& replay = r["replay"];
    const int frames = replay["frames"].get<int>();
    ASSERT_GT(frames, 50 * 30) << replay.dump();  // a lap takes well over half a minute
    const size_t racers = r["racers"].size();
    EXPECT_EQ(racers, 3u);
    const double seconds = frames * 0.02;
    EXPECT_LT(replay["bytes"].get<double>() / double(racers) / seconds, 100.0) << replay.dump();
    EXPECT_GT(replay["comparedPoses"].get<size_t>(), size_t(frames) * racers);  // forwards and back
    EXPECT_LT(replay["maxPositionError"].get<double>(), 0.02) << replay.dump();
    EXPECT_LT(replay["maxRotationError"].get<double>(), 1.0) << replay.dump();
    // The replayed bikes' physics reads the recorded motion and their engines play the recorded gear
    // and engine speed: gauges and engine sound follow the race.
    EXPECT_LT(replay["maxSpeedError"].get<double>(), 6.0) << replay.dump();
    EXPECT_GT(replay["meanEngineRpm"].get<double>(), 3000.0) << replay.dump();
    EXPECT_LT(replay["meanEngineRpmError"].get<double>(), 0.02 * replay["meanEngineRpm"].get<double>()) << replay.dump();
    EXPECT_GT(replay["gearAgreement"].get<double>(), 0.995) << replay.dump();
}

// A time trial on a real track, the computer riding; two laps and the stored ghost of the best.
class Ghost : public ::testing::Test {
protected:
    TempDir dir{"ghost"};
    void Open() {
        rl::RegisterEngineComponents();
        Pelotan::RegisterGameComponents();
        redline::GameOptions o;
        o.dataDir = dir.path.string();
        o.raceType = "TimeTrial";
        o.laps = 2;
        o.vehicle = "Falcon600";
        o.scene = "HarbourCoast";
        rl::Random::Seed(11);
        redline::OpenStore(o);
        ASSERT_TRUE(redline::WriteRacePreferences(o));
    }
    void TearDown() override { rl::Prefs::Instance().Close(); }
};

TEST_F(Ghost, TheBestLapRidesAgainAsAGhostThatPassesThroughEverything) {
    Open();
    rl::World world;
    world.MakeCurrent();
    rl::SceneManager::Of(world).LoadScene("HarbourCoast");
    redline::RaceWatch watch(world, /*autopilot=*/true);
    auto player = [&]() -> Pelotan::Statistics* {
        rl::SceneObject* p = world.FindWithTag("Player");
        return p ? p->GetComponent<Pelotan::Statistics>() : nullptr;
    };
    auto ghost = [&] { return world.FindByName("Ghost"); };
    // No ghost during the first lap.
    while (!(player() && player()->lap >= 2) && world.time.gameTime < 400) {
        world.Frame(1.0 / 60.0);
        watch.AfterFrame();
        if (player() && player()->lap == 1) ASSERT_FALSE(ghost());
    }
    ASSERT_TRUE(player() && player()->lap >= 2);
    world.Frame(1.0 / 60.0);
    rl::SceneObject* g = ghost();
    ASSERT_TRUE(g);
    EXPECT_EQ(g->GetComponent<Pelotan::Statistics>(), nullptr);
    EXPECT_FALSE(g->CompareTag("Player"));
    const int ignore = rl::LayerNames::Instance().NameToLayer("IgnoreCollision");
    for (rl::Transform* c : g->transform.Children()) EXPECT_EQ(c->Object().Layer(), ignore);
    auto* body = g->GetComponent<rl::Rigidbody>();
    ASSERT_TRUE(body);
    EXPECT_TRUE(body->isKinematic);
    auto* rider = g->GetComponent<Pelotan::GhostVehicle>();
    ASSERT_TRUE(rider && rider->play && rider->vehicleState);
    // It rides the first lap: where the bike was at the same frame of that lap.
    world.Frame(1.0 / 60.0);
    world.Frame(1.0 / 60.0);
    const Pelotan::VehicleState at = rider->vehicleState->Sample(rider->CurrentFrame);
    EXPECT_LT((body->Position() - at.Position).Magnitude(), 0.02f);
    const double lapSeconds = Pelotan::GhostVehicle::LapSeconds(*rider->vehicleState);
    EXPECT_GT(lapSeconds, 30);
    // The best lap is in the store for next time.
    EXPECT_TRUE(rl::Prefs::Instance().HasKey(Pelotan::GhostStore::Key("HarbourCoast")));
    auto stored = Pelotan::GhostStore::Load("HarbourCoast");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->FrameCount(), rider->vehicleState->FrameCount());
    // Ten seconds on, the HUD shows the gap to the ghost at the player's place on the route: the two
    // lap clocks' difference, plus the time the ghost took from the player's place to its own.
    world.RunFor(10);
    rl::SceneObject* gapText = world.FindByName("GhostGap");
    ASSERT_TRUE(gapText);
    auto* gap = gapText->GetComponent<Pelotan::GhostGapUI>();
    ASSERT_TRUE(gap && gap->HasGap());
    EXPECT_EQ(gapText->GetComponent<rl::Text>()->text, Pelotan::GhostGapUI::GapText(gap->CurrentGap()));
    {
        rl::SceneObject& me = player()->Object();
        const rl::Vector3 forward = me.GetComponent<rl::Rigidbody>()->Velocity();
        const float speed = forward.Magnitude();
        ASSERT_GT(speed, 5);
        const float ahead = rl::Vector3::Dot(body->Position() - me.GetComponent<rl::Rigidbody>()->Position(), forward / speed);
        const float expected = player()->lapTimeCounter - float(rider->CurrentFrame) * 0.02f + ahead / speed;
        // The straight-line estimate of the ghost's time to the player's place assumes the player's
        // speed over the whole distance between them: good to about 5 ms a metre.
        EXPECT_NEAR(gap->CurrentGap(), expected, 0.15f + 0.005f * std::fabs(ahead)) << "ghost " << ahead << " m ahead";
    }
    // The ghost leaves at the end of its lap.
    rl::Ref<rl::SceneObject> gone(g);
    world.RunFor(lapSeconds + 1 - 10);
    EXPECT_FALSE(gone);
}

TEST_F(Ghost, AStoredGhostRidesFromTheFirstLapAndADamagedOneIsIgnored) {
    Open();
    // A lap from an earlier session, and a foreign one under the key of another track.
    {
        Pelotan::StateTrack lap(0.02f);
        for (int i = 0; i < 500; ++i)
            lap.Append(Pelotan::VehicleState({float(i) * 0.5f, 1, 0}, rl::Quaternion::Identity(), {25, 0, 0}, {}, 0.8f, 0, 0, 0, false, false));
        lap.Finish();
        Pelotan::GhostStore::Save("HarbourCoast", lap);
        rl::Prefs::Instance().SetString(Pelotan::GhostStore::Key("MountainPass"), Pelotan::GhostStore::Encode("AirportLoop", lap));
    }
    rl::World world;
    world.MakeCurrent();
    rl::SceneManager::Of(world).LoadScene("HarbourCoast");
    redline::RaceWatch watch(world, true);
    auto started = [] { return Pelotan::RaceManager::instance && Pelotan::RaceManager::instance->raceStarted; };
    while (!started() && world.time.gameTime < 60) {
        world.Frame(1.0 / 60.0);
        watch.AfterFrame();
    }
    world.RunFor(0.2);
    rl::SceneObject* g = world.FindByName("Ghost");
    ASSERT_TRUE(g) << "the stored lap rides from the first crossing of the line";
    EXPECT_EQ(g->GetComponent<Pelotan::GhostVehicle>()->vehicleState->FrameCount(), 500);

    rl::test::LogCapture log;
    auto refusals = [&] {
        size_t n = 0;
        for (const auto& line : log.Lines()) n += line.text.find("cannot be used") != std::string::npos;
        return n;
    };
    EXPECT_FALSE(Pelotan::GhostStore::Load("MountainPass"));
    EXPECT_EQ(refusals(), 1u);
    rl::Prefs::Instance().SetString(Pelotan::GhostStore::Key("HarbourCoast"), "not a ghost at all");
    EXPECT_FALSE(Pelotan::GhostStore::Load("HarbourCoast"));
    EXPECT_EQ(refusals(), 2u);
}

}  // namespace
