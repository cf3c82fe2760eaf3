/*
 * Rides a real bike round the fixture loop by closing a loop through the keyboard: each frame
 * reads the bike's speed and the bearing of its route target, presses or releases the arrow keys
 * to match, and then runs the input and the world. The race must be set up and the input service
 * added before the start, and the player exists after the first frame.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/EngineComponents.h"
#include "engine/math/Mathf.h"
#include "game/GameComponents.h"
#include "game/input/InputManager.h"
#include "game/input/PlayerControl.h"
#include "game/race/RaceManager.h"
#include "game/race/Statistics.h"
#include "game/vehicle/controlHub.h"
#include "tests/game/input/InputRig.h"
#include "tests/support/FixtureTrack.h"
#include "tests/support/PrefsSandbox.h"
#include "tests/support/StadiumRace.h"

using namespace Pelotan;
using rl::KeyCode;
using rl::SceneObject;

namespace {

// Holds a key while want is true, releasing it otherwise, the way fingers on a keyboard would.
void Hold(rl::Input& input, KeyCode key, bool want) {
    // Acts only when the wanted state differs from the current one, so a key held over many frames
    // gets a single press and a single release.
    if (want && !input.GetKey(key)) input.PressKey(key);
    if (!want && input.GetKey(key)) input.ReleaseKey(key);
}

}  // namespace

// A real bike on the fixture loop driven only through key presses: it waits on the grid during the
// countdown, then rides off and round the first half-circle bend onto the back straight.
TEST(PlayerRide, KeysRideTheBikeOffTheGridAndRoundTheFirstBend) {
    rl::RegisterEngineComponents();
    RegisterGameComponents();
    rl::test::PrefsSandbox store;
    rl::test::StadiumRace stadium(2);
    rl::test::FixtureTrack& t = stadium.t;
    SceneObject* bikeTemplate = stadium.Bike("PlayerVehicles/Falcon600");
    ASSERT_NE(bikeTemplate, nullptr);
    t.race->loadRacePreferences = false;
    t.race->playerCar = bikeTemplate;
    t.race->opponentCars.clear();
    t.race->totalRacers = 1;
    t.race->countdownDelay = 0.5f;
    t.race->countdownFrom = 2;
    t.world.CreateObject("InputManager")->AddComponent<InputManager>();
    Pelotan::test::InputRig rig(t.world);
    t.Start();
    rig.Frame();

    SceneObject* bike = t.Player();
    ASSERT_NE(bike, nullptr);
    auto* hub = bike->GetComponent<controlHub>();
    auto* stats = bike->GetComponent<Statistics>();
    const rl::Vector3 grid = bike->transform.Position();
    rl::Input& keys = *rig.input;

    bool crashed = false, movedBeforeStart = false, roundTheBend = false;
    double startedAt = -1;
    // Gives up after 2400 frames, which is 40 s.
    for (int frame = 0; frame < 60 * 40 && !roundTheBend; ++frame) {
        // Steer at the route target, keep to about 45 km/h.
        rl::SceneObject* target = stats->target.Get();
        const rl::Vector3 local = bike->transform.InverseTransformPoint(target->transform.Position());
        // Degrees to the right of the bike's nose: a target 1 to the right and 10 ahead is at
        // about 5.7, beyond the 4 degree band, so the right key goes down.
        const float bearing = std::atan2(local.x, local.z) * rl::Mathf::Rad2Deg;
        // Between 40 and 55 neither pedal key is held and the bike coasts.
        Hold(keys, KeyCode::UpArrow, hub->currentSpeed < 40);
        Hold(keys, KeyCode::DownArrow, hub->currentSpeed > 55);
        Hold(keys, KeyCode::LeftArrow, bearing < -4);
        Hold(keys, KeyCode::RightArrow, bearing > 4);
        rig.Frame();

        if (!t.race->raceStarted) {
            // Latched, like crashed below, so a single bad frame is remembered to the end.
            movedBeforeStart = movedBeforeStart || rl::Vector3::Distance(bike->transform.Position(), grid) > 0.5f;
            continue;
        }
        // Stays at -1 if the race never starts, which fails the check after the loop.
        if (startedAt < 0) startedAt = t.world.time.gameTime;
        crashed = crashed || hub->crashed;
        const rl::Vector3 p = bike->transform.Position();
        // The back straight lies one bend diameter from the start straight; the bike must be
        // within its half width, or beyond, and 10 past the bend's end.
        roundTheBend = p.z > 2 * stadium.ride.radius - stadium.ride.halfWidth && p.x < stadium.ride.straight / 2 - 10;
    }
    EXPECT_FALSE(movedBeforeStart) << "the controls are off until the start";
    EXPECT_GT(startedAt, 0);
    EXPECT_TRUE(roundTheBend) << "ended at " << bike->transform.Position().x << ", " << bike->transform.Position().z;
    EXPECT_FALSE(crashed);
    // No respawn may have carried the bike forward to the nodes checked next.
    EXPECT_EQ(stats->respawnCount, 0);
    EXPECT_GE(stats->currentNodeNumber, 9) << "passed the nodes of the first bend";
}
