/*
 * Rides a whole race inside the test process, with a steering loop that feeds touches and tilt
 * through the input script. Each pass runs one frame, reads the player's state and lets Hands
 * append events for the frames to come. What the checks need is copied out of the world as it
 * runs, because the world is gone by the time they are made.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "app/GameOptions.h"
#include "app/InputSetup.h"
#include "app/RaceWatch.h"
#include "app/StoreSetup.h"
#include "engine/EngineComponents.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Screen.h"
#include "engine/scene/SceneManager.h"
#include "game/GameComponents.h"
#include "game/input/InputManager.h"
#include "game/input/PlayerControl.h"
#include "game/race/RaceManager.h"
#include "game/race/Statistics.h"
#include "game/vehicle/controlHub.h"
#include "tests/e2e/SoloLap.h"
#include "tests/support/TempDir.h"

namespace {

using Event = rl::InputScript::Event;

// What a player's hands do, written into the run's input script as it goes: the phone tilted towards
// the road ahead ten times a second, the thumbs on the tilt panel's GAS and BRAKE.
struct Hands {
    rl::InputScript& script;
    double nextTilt = 0;
    // The state last written to the script; a touch is written only when the wanted state differs,
    // so a held thumb is one Began with no Ended yet.
    bool gas = false, brake = false;

    // Stamps the event with the current game time. Ride runs after the frame, so the bike can
    // answer in the next frame at the earliest.
    void Add(Event e, double now) {
        e.time = now;
        script.Add(std::move(e));
    }
    void Thumb(int finger, const char* widget, bool down, double now) {
        Event e;
        e.kind = Event::Kind::Touch;
        e.touchId = finger;
        e.phase = down ? rl::TouchPhase::Began : rl::TouchPhase::Ended;
        e.target = widget;
        Add(e, now);
    }
    void Ride(rl::World& world, Pelotan::Statistics& player) {
        const double now = world.time.gameTime;
        rl::SceneObject* target = player.target.Get();
        auto* hub = player.GetComponent<Pelotan::controlHub>();
        if (!target || !hub || !world.FindByName("TiltPanel")) return;
        if (now >= nextTilt) {
            nextTilt = now + 0.1;
            // In the bike's own space the angle is 0 for a target straight ahead and takes the
            // sign of local x. A target 5 degrees off gives 5 / 25 / 3, about 0.07 g; one at 45
            // degrees is clamped to 1 / 3.
            const rl::Vector3 local = player.GetTransform().InverseTransformPoint(target->transform.Position());
            const float bearing = std::atan2(local.x, local.z) * rl::Mathf::Rad2Deg;
            // Full lock (a third of 1 g) at 25 degrees off; the phone stays near upright.
            Event e;
            e.kind = Event::Kind::Acceleration;
            e.vector = {std::clamp(bearing / 25, -1.0f, 1.0f) / 3, -0.9f, -0.35f};
            Add(e, now);
        }
        // The gap between the limits keeps the thumbs from ever being down together: at 50 only
        // gas is held, at 70 neither, at 90 only the brake.
        const bool wantGas = hub->currentSpeed < 60, wantBrake = hub->currentSpeed > 85;
        if (wantGas != gas) Thumb(0, "Accelerate", gas = wantGas, now);
        if (wantBrake != brake) Thumb(1, "Brake", brake = wantBrake, now);
    }
};

}  // namespace

// A one-lap race on a real track ridden through the phone controls only: tilt steers, touches on the
// tilt panel ride and brake. The player finishes, first of one, without the computer's help.
TEST(TiltRace, ALapSteeredByTiltFinishes) {
    rl::test::TempDir dir("rl-tilt-race");
    rl::RegisterEngineComponents();
    Pelotan::RegisterGameComponents();
    redline::GameOptions o = rl::test::SoloLapOptions(dir.path);
    o.prefs = {"MobileControlType=Tilt", "AutoAcceleration=False"};
    // The stream below is a temporary, closed at the end of its statement, so the file is complete
    // before AddInput receives these options.
    o.inputScript = (dir.path / "tilt.json").string();
    // Held level to begin with; the hands write the rest as they ride.
    std::ofstream(o.inputScript) << R"({"events": [{"time": 0, "acceleration": [0, -0.9, -0.35]}]})";
    rl::Random::Seed(3);
    redline::OpenStore(o);
    ASSERT_TRUE(redline::WriteRacePreferences(o));
    rl::Screen::SetSize(1280, 720);
    bool finished = false, tiltSteered = false, touchedGas = false;
    int rank = 0, respawns = 0;
    float furthestLock = 0;
    double raceSeconds = 0;
    {
        // The inner block destroys the world before the preferences are closed.
        rl::World world;
        world.MakeCurrent();
        rl::SceneManager::Of(world).LoadScene("HarbourCoast");
        rl::Input& input = redline::AddInput(world, o);
        input.SetScreenSize(1280, 720);
        redline::RaceWatch watch(world, false);
        watch.UseInputType(Pelotan::InputTypes::Mobile);
        // The service is dereferenced unchecked, so this has to come after AddInput.
        Hands hands{*world.Service<rl::InputScript>()};
        const double frame = 1.0 / 60.0;
        while (world.time.gameTime < 300 && !watch.PlayerRaceEnded()) {
            input.BeginFrame(float(frame));
            world.Frame(frame);
            watch.AfterFrame();
            rl::SceneObject* p = world.FindWithTag("Player");
            auto* stats = p ? p->GetComponent<Pelotan::Statistics>() : nullptr;
            // Through the countdown the hands stay idle and nothing is recorded.
            if (!stats || !Pelotan::RaceManager::instance || !Pelotan::RaceManager::instance->raceStarted) continue;
            auto* control = p->GetComponent<Pelotan::PlayerControl>();
            tiltSteered = tiltSteered || (control && control->Enabled() && control->mobileSteerType == Pelotan::MobileSteerType::TiltToSteer);
            if (auto* in = Pelotan::InputManager::instance; in && in->mobileInput.accelerate)
                touchedGas = touchedGas || in->mobileInput.accelerate->inputValue > 0.99f;
            furthestLock = std::max(furthestLock, std::fabs(p->GetComponent<Pelotan::controlHub>()->Horizontal));
            hands.Ride(world, *stats);
            // Copied every frame, including the one in which the race ends, since the loop
            // condition is tested only after this body.
            finished = stats->finishedRace;
            rank = stats->rank;
            respawns = stats->respawnCount;
            raceSeconds = world.time.gameTime;
        }
    }
    rl::Prefs::Instance().Close();
    std::printf("tilt race: %.1f s of game time, finished %d, rank %d, respawns %d, widest lock %.2f\n", raceSeconds, finished, rank, respawns, furthestLock);
    EXPECT_TRUE(tiltSteered) << "the player's control steered by tilt";
    EXPECT_TRUE(touchedGas) << "the GAS button was held down to full";
    EXPECT_GT(furthestLock, 0.3f) << "the bends were steered";
    EXPECT_TRUE(finished) << "after " << raceSeconds << " s";
    // SoloLapOptions sets no opponents, so first is the only place to finish in.
    EXPECT_EQ(rank, 1);
    EXPECT_LE(respawns, 2) << "steering keeps it on the road";
}
