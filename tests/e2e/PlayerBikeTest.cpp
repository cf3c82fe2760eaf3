#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>

#include "app/GameOptions.h"
#include "app/InputSetup.h"
#include "app/RaceWatch.h"
#include "app/StoreSetup.h"
#include "engine/EngineComponents.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Random.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/SceneManager.h"
#include "game/GameComponents.h"
#include "game/race/ProgressTracker.h"
#include "game/race/RaceManager.h"
#include "game/race/Statistics.h"
#include "game/vehicle/BikeController.h"
#include "game/vehicle/controlHub.h"
#include "tests/e2e/SoloLap.h"
#include "tests/support/TempDir.h"

namespace {

// The player alone on HarbourCoast for one lap, ridden the way the headless runner rides: frames of
// 1/hz s, the input script applied at its game-time stamps, autopilot if asked. watch is called
// after every frame with the player's racer once it exists.
struct Ride {
    double hz = 60;
    std::string script;  // input script text (empty: no input at all)
    bool autopilot = false;
    std::function<bool(rl::World&, Pelotan::Statistics&)> watch;  // false ends the ride
};

void RideHarbourCoast(const Ride& ride) {
    rl::test::TempDir dir("rl-player-bike");
    rl::RegisterEngineComponents();
    Pelotan::RegisterGameComponents();
    redline::GameOptions o = rl::test::SoloLapOptions(dir.path);
    if (!ride.script.empty()) {
        o.inputScript = (dir.path / "input.json").string();
        std::ofstream(o.inputScript) << ride.script;
    }
    rl::Random::Seed(5);
    redline::OpenStore(o);
    ASSERT_TRUE(redline::WriteRacePreferences(o));
    {
        rl::World world;
        world.MakeCurrent();
        rl::SceneManager::Of(world).LoadScene("HarbourCoast");
        rl::Input& input = redline::AddInput(world, o);
        redline::RaceWatch raceWatch(world, ride.autopilot);
        const double frame = 1.0 / ride.hz;
        while (world.time.gameTime < 60) {
            input.BeginFrame(float(frame));
            world.Frame(frame);
            raceWatch.AfterFrame();
            rl::SceneObject* player = world.FindWithTag("Player");
            auto* stats = player ? player->GetComponent<Pelotan::Statistics>() : nullptr;
            if (stats && !ride.watch(world, *stats)) break;
        }
    }
    rl::Prefs::Instance().Close();
}

// Throttle from 7.2 s, just after the start; a left then a right swerve of full lock while speeding
// up, so the bike turns and comes back without touching a barrier.
const char* kTurnScript = R"({"events": [
    {"time": 7.2, "key": "UpArrow", "down": true},
    {"time": 8.0, "key": "LeftArrow", "down": true},
    {"time": 8.8, "key": "LeftArrow", "down": false},
    {"time": 8.8, "key": "RightArrow", "down": true},
    {"time": 9.45, "key": "RightArrow", "down": false}]})";

struct RideAt14 {
    bool reached = false;   // the ride lasted 14 s
    float completion = 0;   // percent of the lap, at 14 s
    float heading = 0;      // at 14 s
    float midSwerve = 0;    // heading at 9 s, in the left swerve
    float headingAtStart = 0;
};

RideAt14 TurnAt(double hz) {
    RideAt14 r;
    bool started = false, swerved = false;
    RideHarbourCoast({hz, kTurnScript, false, [&](rl::World& w, Pelotan::Statistics& s) {
                          const float heading = s.GetTransform().EulerAngles().y;
                          if (!started) r.headingAtStart = heading;
                          started = true;
                          if (!swerved && w.time.gameTime + 1e-9 >= 9) {
                              r.midSwerve = heading;
                              swerved = true;
                          }
                          if (w.time.gameTime + 1e-9 < 14) return true;
                          r.reached = true;
                          r.completion = s.GetComponent<Pelotan::ProgressTracker>()->raceCompletion;
                          r.heading = heading;
                          return false;
                      }});
    return r;
}

float HeadingGap(float a, float b) { return std::fabs(rl::Mathf::DeltaAngle(a, b)); }

}  // namespace

// One input script gives one ride whatever the frame rate: the same swerve, the same distance.
TEST(PlayerBike, TheSameInputRidesTheSameAtAnyFrameRate) {
    const RideAt14 reference = TurnAt(60);
    ASSERT_TRUE(reference.reached);
    EXPECT_GT(HeadingGap(reference.headingAtStart, reference.midSwerve), 20) << "full lock turns the bike";
    EXPECT_GT(reference.completion, 2) << "and it rides on up the road";
    for (double hz : {10.0, 25.0, 144.0}) {
        SCOPED_TRACE(testing::Message() << hz << " frames per second");
        const RideAt14 r = TurnAt(hz);
        ASSERT_TRUE(r.reached);
        EXPECT_NEAR(r.completion, reference.completion, 0.2f);
        EXPECT_LT(HeadingGap(r.midSwerve, reference.midSwerve), 5.0f) << r.midSwerve << ", at 60 fps " << reference.midSwerve;
        EXPECT_LT(HeadingGap(r.heading, reference.heading), 5.0f) << r.heading << ", at 60 fps " << reference.heading;
    }
}

// Without a key pressed the player's bike stays on its grid slot; only the autopilot rides it off.
TEST(PlayerBike, MovesOnlyOnThePlayersInputUnlessTheAutopilotRides) {
    for (double hz : {60.0, 25.0}) {
        for (bool autopilot : {false, true}) {
            SCOPED_TRACE(testing::Message() << hz << " frames per second" << (autopilot ? ", autopilot" : ""));
            rl::Vector3 grid;
            double startedAt = -1;
            float furthest = 0, topSpeed = 0;
            int respawns = 0;
            RideHarbourCoast({hz, "", autopilot, [&](rl::World& w, Pelotan::Statistics& s) {
                                  auto* race = Pelotan::RaceManager::instance;
                                  if (!race || !race->raceStarted) {
                                      grid = s.GetTransform().Position();
                                      return true;
                                  }
                                  if (startedAt < 0) startedAt = w.time.gameTime;
                                  furthest = std::max(furthest, rl::Vector3::Distance(s.GetTransform().Position(), grid));
                                  topSpeed = std::max(topSpeed, s.GetComponent<Pelotan::controlHub>()->currentSpeed);
                                  respawns = s.respawnCount;
                                  return w.time.gameTime - startedAt < 10;
                              }});
            ASSERT_GT(startedAt, 0);
            if (autopilot) {
                EXPECT_GT(furthest, 50) << "the computer rides the bike off";
            } else {
                EXPECT_LT(furthest, 1) << "top speed " << topSpeed << " km/h";
                EXPECT_EQ(respawns, 0);
            }
        }
    }
}

// A bike knocked over is stood up and put back on the route once, at any frame rate: the restart
// and respawn pulses (0.02 s each, shorter than a frame below 50 fps) reach the bike physics and the
// player's input alike. While it is held still after the restart, the throttle (held all along)
// does not spin the rear wheel up.
TEST(PlayerBike, AFallenBikeIsPutBackOnceAtAnyFrameRate) {
    const char* throttle = R"({"events": [{"time": 7.2, "key": "UpArrow", "down": true}]})";
    for (double hz : {10.0, 25.0, 60.0, 144.0}) {
        SCOPED_TRACE(testing::Message() << hz << " frames per second");
        double startedAt = -1, tippedAt = -1;
        bool crashed = false, stillDown = true, restarted = false;
        // km/h at the rear tyre's tread: when the bike is stood up, and the most while it is held still
        float wheelAtRestart = -1, heldWheelSpeed = 0;
        int respawns = 0;
        RideHarbourCoast({hz, throttle, false, [&](rl::World& w, Pelotan::Statistics& s) {
                              auto* race = Pelotan::RaceManager::instance;
                              if (!race || !race->raceStarted) return true;
                              if (startedAt < 0) startedAt = w.time.gameTime;
                              auto* body = s.GetComponent<rl::Rigidbody>();
                              if (tippedAt < 0 && w.time.gameTime - startedAt >= 4) {
                                  const float heading = body->Rotation().EulerAngles().y;
                                  body->SetRotation(rl::Quaternion::Euler(0, heading, 90));
                                  tippedAt = w.time.gameTime;
                              }
                              auto* bike = s.GetComponent<Pelotan::BikeController>();
                              restarted = restarted || (crashed && !bike->crashed);
                              if (restarted && bike->bikeSpeed < 1) {
                                  const rl::WheelCollider& rear = *bike->coll_rearWheel.Get();
                                  const float tread = std::fabs(rear.Rpm()) * 2 * rl::Mathf::PI * rear.radius / 60 * 3.6f;
                                  if (wheelAtRestart < 0) wheelAtRestart = tread;
                                  heldWheelSpeed = std::max(heldWheelSpeed, tread);
                              }
                              crashed = crashed || bike->crashed;
                              const float roll = body->Rotation().EulerAngles().z;
                              stillDown = bike->crashed || (roll > 10 && roll < 350);
                              respawns = s.respawnCount;
                              return tippedAt < 0 || w.time.gameTime - tippedAt < 5;
                          }});
        ASSERT_GT(tippedAt, 0);
        EXPECT_TRUE(crashed);
        EXPECT_FALSE(stillDown);
        EXPECT_EQ(respawns, 1);
        EXPECT_LE(heldWheelSpeed, wheelAtRestart + 2) << "the held bike's rear wheel spun up from " << wheelAtRestart << " km/h";
    }
}

// The computer rides the same at four frames a second as at sixty: its route target is kept up to
// date every physics step, so a long frame does not leave the target as far behind as the bike
// rode in it (which steered it into a crash at low frame rates).
TEST(PlayerBike, TheAutopilotRidesAsFarWithoutACrashAtLowFrameRates) {
    float completionAt60 = -1;
    for (double hz : {60.0, 4.0}) {
        SCOPED_TRACE(testing::Message() << hz << " frames per second");
        double startedAt = -1;
        bool crashed = false;
        int respawns = 0;
        float completion = 0;
        RideHarbourCoast({hz, "", true, [&](rl::World& w, Pelotan::Statistics& s) {
                              auto* race = Pelotan::RaceManager::instance;
                              if (!race || !race->raceStarted) return true;
                              if (startedAt < 0) startedAt = w.time.gameTime;
                              crashed = crashed || s.GetComponent<Pelotan::BikeController>()->crashed;
                              respawns = s.respawnCount;
                              completion = s.GetComponent<Pelotan::ProgressTracker>()->raceCompletion;
                              return w.time.gameTime - startedAt < 30;
                          }});
        ASSERT_GT(startedAt, 0);
        EXPECT_FALSE(crashed);
        EXPECT_EQ(respawns, 0);
        EXPECT_GT(completion, 25) << "a third of the lap or so in 30 s";
        if (completionAt60 < 0) completionAt60 = completion;
        else EXPECT_NEAR(completion, completionAt60, 1.5f);
    }
}
