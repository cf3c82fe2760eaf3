/*
 * Plays scripted flights and train runs on a simulated clock and checks position, heading and
 * lifetime at chosen moments. Airliners and trains come from built templates, and their times and
 * speeds are read from the components, so the expectations follow the assets; helicopters are
 * built by hand with one phase brought forward at a time. Component types are registered before
 * any template is loaded, and each test then moves its world's clock only forwards. Objects
 * expected to disappear are watched through rl::Ref, which tests false once its object is gone.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/EngineComponents.h"
#include "engine/core/World.h"
#include "engine/scene/Resources.h"
#include "game/GameComponents.h"
#include "game/setpieces/Spinner.h"
#include "game/setpieces/events/A350DOWN.h"
#include "game/setpieces/events/A350UP.h"
#include "game/setpieces/events/HELICOPTER.h"
#include "game/setpieces/events/TRAIN.h"
#include "game/setpieces/events/TRAINREVERSE.h"

namespace Pelotan {
namespace {

class ScriptedPathTest : public ::testing::Test {
protected:
    // Runs once, ahead of the fixture's tests, so the component types are known before Spawn loads
    // a template that uses them.
    static void SetUpTestSuite() {
        rl::RegisterEngineComponents();
        RegisterGameComponents();
    }
    // A copy of a built set-piece template, created like a spawner does.
    static rl::SceneObject* Spawn(rl::World& w, const std::string& name, const rl::Vector3& at = {}, float yaw = 0) {
        rl::SceneObject* t = rl::Resources::LoadTemplate("SetPieces/" + name);
        // A template that can't be loaded gives null, so callers assert on the result before using
        // it.
        if (!t) return nullptr;
        return w.Instantiate(*t, at, rl::Quaternion::Euler(0, yaw, 0));
    }
    // Runs frames of 1/fps until the game clock reads t (the first frame starts the set piece).
    static void RunUntil(rl::World& w, double t, double fps) {
        // t is a reading of the world's clock, not a duration, so a time already reached adds no
        // more frames. The 1e-9 slack in the loop stops rounding from adding one: fifty steps of
        // 0.02 may sum to just under 1.
        if (w.time.frameCount == 0) w.Frame(0);
        while (w.time.gameTime < t - 1e-9) w.Frame(1.0 / fps);
    }
};

// The take-off airliner from its template: on the runway until its take-off time, then climbing
// nose up; the gear goes, then the whole set piece. The same at every frame rate.
TEST_F(ScriptedPathTest, TakeOffAirlinerRollsThenClimbsAndIsRemovedAfterItsLifetime) {
    for (double fps : {30.0, 60.0, 144.0}) {
        SCOPED_TRACE(fps);
        rl::World w;
        w.MakeCurrent();
        rl::SceneObject* plane = Spawn(w, "AirlinerTakeOff", {100, 2, 0}, 90);
        ASSERT_NE(plane, nullptr) << "build the set pieces (setpiecebuilder assets)";
        // Refers to a component on the plane itself, so it may be read only until the plane is
        // removed at the end of the loop body.
        const A350UP& up = *plane->GetComponent<A350UP>();
        // The checks below rely on this order of phases, and on more than one second of rolling
        // because the first sample is taken a second before take-off.
        ASSERT_GT(up.timetakeoff, 1);
        ASSERT_GT(up.timedestroywheel, up.timetakeoff);
        ASSERT_GT(up.timedestroyavion, up.timedestroywheel);
        rl::Ref<rl::SceneObject> gear = up.wheele;
        rl::Ref<rl::SceneObject> root = plane;
        ASSERT_TRUE(gear);

        RunUntil(w, up.timetakeoff - 1, fps);
        EXPECT_NEAR(plane->transform.Position().y, 2.0f, 1e-3f) << "still on the runway";
        // A yaw of 90 points forward along +x, so the plane rolls from x = 100 at its speed. The
        // tolerance is one frame of travel plus a little rounding.
        EXPECT_NEAR(plane->transform.Position().x, 100 + up.speed * (up.timetakeoff - 1), up.speed / fps + 0.01f);
        EXPECT_TRUE(gear);

        RunUntil(w, up.timetakeoff + 2, fps);
        EXPECT_GT(plane->transform.Position().y, 2.0f + 10) << "airborne";
        rl::Vector3 e = plane->transform.EulerAngles();
        // Both angles are brought into 0 to 360 before comparing, since a pitch of -10 reads back
        // as 350.
        EXPECT_NEAR(std::fmod(e.x + 360, 360), std::fmod(up.angle + 360, 360), 0.01f) << "nose up";
        EXPECT_NEAR(e.y, 90, 0.01f) << "heading kept";
        EXPECT_TRUE(gear) << "gear still out";

        RunUntil(w, up.timedestroywheel + 0.1, fps);
        EXPECT_FALSE(gear) << "gear up";
        EXPECT_TRUE(root);
        RunUntil(w, up.timedestroyavion + 0.1, fps);
        EXPECT_FALSE(root) << "removed after its lifetime";
    }
}

// The landing airliner from its template: gear hidden and nose set from the first frame, gear
// shown at its time, and it is on the runway (at the spawner's height) when it is removed.
TEST_F(ScriptedPathTest, LandingAirlinerComesDownOntoTheRunwayWithItsGearOut) {
    rl::World w;
    w.MakeCurrent();
    rl::SceneObject* plane = Spawn(w, "AirlinerLanding", {0, 5, 0});
    ASSERT_NE(plane, nullptr);
    const A350DOWN& down = *plane->GetComponent<A350DOWN>();
    // A raw pointer is enough here because this airliner's gear is hidden and shown, not
    // destroyed, while the plane exists.
    rl::SceneObject* gear = down.wheele.Get();
    ASSERT_NE(gear, nullptr);
    rl::Ref<rl::SceneObject> root = plane;
    // The aircraft model (first child) is where the airliner is drawn.
    rl::Transform* model = plane->transform.Child(0);
    ASSERT_NE(model, nullptr);
    RunUntil(w, 0.05, 60);
    EXPECT_FALSE(gear->ActiveSelf());
    EXPECT_NEAR(plane->transform.LocalEulerAngles().x, std::fmod(down.angle + 360, 360), 0.01f);
    // Height is measured on the model, not the root, because the model is what has to meet the
    // runway.
    const float startHeight = model->Position().y;
    EXPECT_GT(startHeight, 5 + 20) << "comes in from high up";
    // On this component timedestroywheel is the moment the gear appears, so the samples 0.1 s
    // either side expect hidden, then shown.
    RunUntil(w, down.timedestroywheel - 0.1, 60);
    EXPECT_FALSE(gear->ActiveSelf());
    RunUntil(w, down.timedestroywheel + 0.1, 60);
    EXPECT_TRUE(gear->ActiveSelf()) << "gear down";
    EXPECT_LT(model->Position().y, startHeight);
    // Sampled just before removal, as the model pointer can't be used once the plane is gone.
    RunUntil(w, down.timedestroyavion - 0.1, 60);
    ASSERT_TRUE(root);
    EXPECT_NEAR(model->Position().y, 5.0f, 1.5f) << "touching down on the runway";
    RunUntil(w, down.timedestroyavion + 0.1, 60);
    EXPECT_FALSE(root);
}

// Plain pointers into the world that made them; they dangle once the helicopter is removed.
struct HeliRig {
    rl::SceneObject* root;
    rl::SceneObject* rotor;
    HELICOPTER* heli;
};

// Builds a root with a rotor child, and the component on the root is given that same root as the
// object to move. Each phase time is set to 1e6 s, far beyond the few seconds a test runs, so only
// phases a test resets can act.
HeliRig MakeHelicopter(rl::World& w, const rl::Vector3& euler, float height = 0) {
    HeliRig r;
    r.root = w.CreateObject("Helicopter");
    r.root->transform.SetPosition({0, height, 0});
    r.root->transform.SetRotation(rl::Quaternion::Euler(euler));
    r.rotor = w.CreateObject("Rotor", &r.root->transform);
    r.heli = r.root->AddComponent<HELICOPTER>();
    r.heli->wing = r.rotor;
    r.heli->helicopter = r.root;
    // Every phase far away unless a test brings it forward.
    for (float* t : {&r.heli->timeDestroyAvion, &r.heli->timeForward, &r.heli->timeForward2, &r.heli->timeUp, &r.heli->timeUp2,
                     &r.heli->timeDown, &r.heli->timeTurnLeft, &r.heli->timeTurnRight})
        *t = 1e6f;
    return r;
}

TEST_F(ScriptedPathTest, LeftTurnAcrossTheSeamBanksThenLevelsOut) {
    rl::World w;
    w.MakeCurrent();
    HeliRig r = MakeHelicopter(w, {0, 30, 0});
    r.heli->timeTurnLeft = 0;
    // Relative to the starting heading: 30 - 60 = -30, which reads back as 330. At 20 degrees a
    // second the turn takes 3 s.
    r.heli->angleTurnLeft = -60;
    r.heli->speedTurnLeft = 20;
    RunUntil(w, 0.5, 50);
    EXPECT_NEAR(r.root->transform.EulerAngles().y, 20, 0.5f);
    EXPECT_NEAR(r.root->transform.EulerAngles().z, 10, 0.5f) << "banking into the turn";
    RunUntil(w, 2.0, 50);
    // After 2 s the heading is 30 - 40 = -10, read back as 350.
    EXPECT_NEAR(r.root->transform.EulerAngles().y, 350, 0.5f) << "through 0 to the far side of the seam";
    // Just before the turn ends at 3 s, while the bank is still held.
    RunUntil(w, 2.98, 50);
    EXPECT_NEAR(r.root->transform.EulerAngles().z, 50, 0.6f) << "banked up to 50";
    RunUntil(w, 3.5, 50);
    const float heading = r.root->transform.EulerAngles().y;
    EXPECT_LT(heading, 330.0f);
    // One frame turns 0.4 degrees, so the first heading past 330 can't be as low as 329.
    EXPECT_GT(heading, 329.0f) << "stops once past 330";
    const float roll = r.root->transform.EulerAngles().z;
    EXPECT_LT(roll, 50.0f) << "levelling since the turn ended";
    RunUntil(w, 4.5, 50);
    EXPECT_NEAR(r.root->transform.EulerAngles().y, heading, 1e-3f) << "no more turning";
    EXPECT_NEAR(r.root->transform.EulerAngles().z, roll - 10, 0.2f) << "levels out at 10 degrees a second";
    RunUntil(w, 12, 50);
    // Maps the roll into -180 to 180, so a roll just under level, such as 359.9, counts as -0.1
    // and not as nearly a full circle.
    EXPECT_LT(std::fmod(r.root->transform.EulerAngles().z + 180, 360) - 180, 0.3f) << "back to level";
    EXPECT_GT(std::fmod(r.root->transform.EulerAngles().z + 180, 360) - 180, -0.3f);
}

TEST_F(ScriptedPathTest, RightTurnAcrossTheSeamStopsOncePastItsTarget) {
    rl::World w;
    w.MakeCurrent();
    HeliRig r = MakeHelicopter(w, {0, 300, 0});
    r.heli->timeTurnRight = 0;
    // 300 + 90 = 390, the same heading as 30. At 30 degrees a second the seam is reached after 2 s
    // and the target after 3 s.
    r.heli->angleTurnRight = 90;
    r.heli->speedTurnRight = 30;
    RunUntil(w, 2.0, 50);
    EXPECT_NEAR(std::fmod(r.root->transform.EulerAngles().y + 180, 360) - 180, 0, 0.7f);
    // A bank to the right is a negative roll, which reads back from 360 downwards.
    EXPECT_GT(r.root->transform.EulerAngles().z, 300) << "banked the other way";
    RunUntil(w, 5.0, 50);
    const float y = r.root->transform.EulerAngles().y;
    EXPECT_GT(y, 30.0f);
    // One frame turns 0.6 degrees, so stopping on the first frame past 30 stays below 31.
    EXPECT_LT(y, 31.0f);
    // The target the first frame worked out: 300 + 90, across the seam.
    EXPECT_FLOAT_EQ(r.heli->angleRight, 390);
}

TEST(HelicopterTurns, TurnRulesAtTheirEdges) {
    struct Case {
        float y, target;
        bool goesOn;
    };
    // Pairs of current heading and target. Reaching the target exactly still goes on; only a
    // heading past it stops. A negative target lies across the seam: with -30, headings 10 and 180
    // haven't crossed yet, 335 has crossed but is short of 330, and 329 is past it.
    const Case left[] = {
        {100, 90, true}, {90, 90, true},   {80, 90, false},   {10, -30, true},
        {180, -30, true}, {335, -30, true}, {330, -30, true}, {329, -30, false},
    };
    for (const Case& c : left) EXPECT_EQ(HELICOPTER::LeftTurnGoesOn(c.y, c.target), c.goesOn) << c.y << " to " << c.target;
    // The mirror case, where a target above 360 lies across the seam: with 390, headings 200 and
    // 359 are still before it, 30 is exactly on target and 31 is past.
    const Case right[] = {
        {80, 90, true},   {90, 90, true},   {100, 90, false}, {200, 390, true}, {359, 390, true}, {30, 390, true},
        {31, 390, false}, {100, 390, false}, {10, -5, false},  {350, 360, true},
    };
    for (const Case& c : right) EXPECT_EQ(HELICOPTER::RightTurnGoesOn(c.y, c.target), c.goesOn) << c.y << " to " << c.target;
}

TEST_F(ScriptedPathTest, HeightPhasesClimbToTheirCeilingAndTheDescentLiftsToItsFloor) {
    rl::World w;
    w.MakeCurrent();
    HeliRig r = MakeHelicopter(w, {}, 2);
    r.heli->timeDown = 1;
    // The floor of 5 is above the starting height of 2, so the descent phase has to raise the
    // helicopter when it begins at 1 s.
    r.heli->down = 5;
    r.heli->speedDown = 1;
    RunUntil(w, 0.9, 50);
    EXPECT_NEAR(r.root->transform.Position().y, 2, 1e-4f);
    RunUntil(w, 1.0, 50);
    EXPECT_NEAR(r.root->transform.Position().y, 5, 1e-4f) << "lifted to the floor at once";
    RunUntil(w, 3.0, 50);
    EXPECT_NEAR(r.root->transform.Position().y, 5, 0.03f) << "settles at the floor";

    HeliRig c = MakeHelicopter(w, {}, 0);
    c.heli->timeUp = 0;  // from its own first frame
    c.heli->up = 10;
    c.heli->speedUp = 4;
    // The clock already stands at about 3 s, so the target time is counted from now. Climbing 10
    // units at 4 a second takes 2.5 s, and the rest of the 5 s shows that it holds the ceiling.
    RunUntil(w, w.time.gameTime + 5, 50);
    EXPECT_NEAR(c.root->transform.Position().y, 10, 0.1f) << "stops at the ceiling";
}

TEST_F(ScriptedPathTest, RotorTurnsPerFrameAndForwardPhasesAddUp) {
    auto rotorAfterOneSecond = [](double fps) {
        rl::World w;
        w.MakeCurrent();
        HeliRig r = MakeHelicopter(w, {});
        r.heli->speedWing = 2;  // small steps: the angle read back stays below 360
        RunUntil(w, 1.0, fps);
        return r.rotor->transform.LocalEulerAngles().y;
    };
    const float at30 = rotorAfterOneSecond(30), at60 = rotorAfterOneSecond(60);
    // The rotor moves by a fixed step per frame, so twice the frames give twice the angle. With
    // steps of 2 degrees that is about 60 against 120; 2.1 leaves room for one step, as the extra
    // starting frame is doubled on one side only.
    EXPECT_NEAR(at60, 2 * at30, 2.1f);
    EXPECT_GT(at60, 100);

    rl::World w;
    w.MakeCurrent();
    HeliRig r = MakeHelicopter(w, {0, 90, 0});
    r.heli->timeForward = 0;
    r.heli->helicopterSpeedForward = 10;
    r.heli->timeForward2 = 1;
    r.heli->helicopterSpeedForward2 = 5;
    r.heli->timeDestroyAvion = 3;
    rl::Ref<rl::SceneObject> root = r.root;
    RunUntil(w, 2.0, 50);
    // The second phase adds to the first instead of replacing it: 10 for 2 s plus 5 for the 1 s
    // since it began gives 25, along +x because of the yaw of 90.
    EXPECT_NEAR(r.root->transform.Position().x, 10 * 2 + 5 * 1, 0.4f) << "both forward phases act";
    RunUntil(w, 3.1, 50);
    EXPECT_FALSE(root);
}

TEST_F(ScriptedPathTest, TrainsRunForwardOrBackAndGoAfterTheirTime) {
    rl::World w;
    w.MakeCurrent();
    rl::SceneObject* ahead = Spawn(w, "Train", {0, 0, 0}, 90);
    // Faces the same way as the other train, so opposite signs in x below come from the component
    // and not from the placement.
    rl::SceneObject* back = Spawn(w, "TrainReverse", {0, 0, 10}, 90);
    ASSERT_NE(ahead, nullptr);
    ASSERT_NE(back, nullptr);
    const TRAIN& a = *ahead->GetComponent<TRAIN>();
    // TRAINREVERSE is used through TRAIN, so both share the speed and lifetime fields read here.
    const TRAIN& b = *back->GetComponent<TRAINREVERSE>();
    ASSERT_GT(a.speed, 0);
    ASSERT_GT(b.speed, 0);
    rl::Ref<rl::SceneObject> ra = ahead, rb = back;
    Spinner* wheel = ahead->GetComponentInChildren<Spinner>();
    ASSERT_NE(wheel, nullptr) << "the wheels turn";
    // Kept as a copy, to measure how far the wheel has turned whatever axis it spins on.
    const rl::Quaternion wheelAtStart = wheel->GetTransform().LocalRotation();
    RunUntil(w, 2, 60);
    EXPECT_NEAR(ahead->transform.Position().x, 2 * a.speed, 0.05f);
    EXPECT_NEAR(back->transform.Position().x, -2 * b.speed, 0.05f);
    EXPECT_NEAR(back->transform.Position().z, 10, 1e-3f);
    EXPECT_GT(rl::Quaternion::Angle(wheelAtStart, wheel->GetTransform().LocalRotation()), 1.0f);
    // Waits for the longer of the two lifetimes. Both are read before the run starts, while the
    // trains still exist.
    RunUntil(w, std::max(a.timededestroytrain, b.timededestroytrain) + 0.1, 60);
    EXPECT_FALSE(ra);
    EXPECT_FALSE(rb);
}

}  // namespace
}  // namespace Pelotan
