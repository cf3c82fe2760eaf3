/*
 * Steps the player's follow camera frame by frame and checks where it ends up, which way it faces
 * and which mode it reports. Most tests build a CameraRig, which holds the world, the bike, its
 * viewpoints and the simulated input, then change the bike, the keys or the camera's own fields
 * and run frames before reading results. The rig's frames last a sixtieth of a second, so frame
 * counts stand for time: 600 frames are ten seconds. An index of -1 means that no viewpoint is
 * selected; 0 and up pick one of the bike's viewpoints.
 */
#include <gtest/gtest.h>

#include "engine/math/Mathf.h"
#include "engine/physics/BoxCollider.h"
#include "tests/game/camera/CameraRig.h"
#include "tests/support/LogCapture.h"

using namespace Pelotan;
using Pelotan::test::CameraRig;
using rl::KeyCode;

namespace {

// The correction has to come before the clamp: 370 in [-60, 60] gives 10, while clamping first
// would stop it at 60. The last row fixes the comparison as strict, since a corrected 360 would
// give 0 instead of the upper limit 60.
TEST(PlayerCameraClampAngle, OneCorrectionThenTheLimits) {
    struct Case {
        float angle, min, max, expected;
    };
    for (const Case& c : {Case{-400, -20, 30, -20},   // -400 + 360 = -40, then clamped
                          Case{370, -60, 60, 10},     // 370 - 360
                          Case{-370, -360, 360, -10},
                          Case{725, -1000, 1000, 365},  // one correction only, no loop
                          Case{10, -20, 30, 10},
                          Case{45, -20, 30, 30},
                          Case{360, -60, 60, 60}}) {  // exactly 360 is not corrected
        EXPECT_FLOAT_EQ(PlayerCamera::ClampAngle(c.angle, c.min, c.max), c.expected) << c.angle << " in [" << c.min << ", " << c.max << "]";
    }
}

TEST(PlayerCamera, WithoutAPlayerTheCameraStaysAndFindsTheBikeWhenItAppears) {
    // Two viewpoints are asked for but no bike is made, so the camera has nothing to follow until
    // MakeBike is called further down.
    CameraRig rig(2, false);
    rig.Cam().SetPosition({7, 8, 9});
    rig.Frames(5);
    EXPECT_EQ(rig.Cam().Position(), (rl::Vector3{7, 8, 9}));
    EXPECT_EQ(rig.follow->index, -1);
    // The bike arrives after the camera has already run five frames, so the search for a player
    // has to go on beyond start-up. The target, its body and its viewpoints are all picked up
    // together, the viewpoints in their own order.
    rig.MakeBike(2);
    rig.Frames(2);
    EXPECT_EQ(rig.follow->target.Get(), rig.bike);
    EXPECT_EQ(rig.follow->rigid.Get(), rig.body);
    ASSERT_EQ(rig.follow->fixedCamPosition.size(), 2u);
    EXPECT_EQ(rig.follow->fixedCamPosition[0].Get(), rig.viewpoints[0]);
    EXPECT_EQ(rig.follow->fixedCamPosition[1].Get(), rig.viewpoints[1]);
    EXPECT_FALSE(rig.miniCam2->ActiveSelf()) << "hidden on the first frame";
    EXPECT_EQ(rig.follow->GetComponent<rl::Camera>()->depth, -1);
}

TEST(PlayerCamera, ChaseSettlesBehindAndAboveTheBikeLookingAtIt) {
    CameraRig rig;
    rig.bike->transform.SetPositionAndRotation({10, 2, 20}, rl::Quaternion::Euler(0, 90, 0));
    // The camera eases towards its place, so it gets ten seconds to settle before positions are
    // compared to a centimetre.
    rig.Frames(600);
    rl::Vector3 cam = rig.Cam().Position();
    EXPECT_NEAR(cam.x, 10 - 5, 0.01f) << "5 m behind a bike heading +X";
    EXPECT_NEAR(cam.y, 2 + 1.5f, 0.01f);
    EXPECT_NEAR(cam.z, 20, 0.01f);
    // The aim point is half a metre above the bike's position, 2 + 0.5 = 2.5, not the position
    // itself. A dot product of 1 between unit vectors means that the directions agree.
    rl::Vector3 aim = (rl::Vector3{10, 2.5f, 20} - cam).Normalized();
    EXPECT_NEAR(rl::Vector3::Dot(rig.Cam().Forward(), aim), 1, 1e-4f);

    // Faster means further back: 5 m + 0.05 s x 50 m/s.
    rig.body->SetVelocity({50, 0, 0});
    // The bike keeps moving during these five seconds, so the gap is measured from its current
    // position. The easing lags behind a moving target, hence the half metre of tolerance, while
    // currentDistance itself reaches 5 + 2.5 = 7.5 closely.
    rig.Frames(300);
    rl::Vector3 fast = rig.Cam().Position();
    EXPECT_NEAR(rig.bike->transform.Position().x - fast.x, 7.5f, 0.5f) << "the camera trails a moving bike slightly";
    EXPECT_NEAR(rig.follow->currentDistance, 7.5f, 0.01f);
}

TEST(PlayerCamera, RollingBackwardsAtTwoMetresPerSecondLooksBehind) {
    struct Case {
        float speed;
        bool looksBack;
    };
    // The threshold is inclusive: exactly 2 m/s backwards turns the view round, 1.9 m/s does not.
    // With the bike heading along +Z, the wanted angle is then plainly 180 or 0.
    for (const Case& c : {Case{-2.0f, true}, Case{-1.9f, false}}) {
        CameraRig rig;
        rig.Frames(2);
        rig.body->SetVelocity({0, 0, c.speed});
        rig.Frames(3);
        EXPECT_EQ(rig.follow->lookBack, c.looksBack) << c.speed << " m/s";
        EXPECT_FLOAT_EQ(rig.follow->wantedRotationAngle, c.looksBack ? 180.0f : 0.0f) << c.speed << " m/s";
    }
}

// The bike's heading is 0 here, so the wanted angle equals the look offset. Q and E do not cancel
// out to 0 when held together, they give 180. The look lasts as long as the keys are held and is
// not a toggle.
TEST(PlayerCamera, LookKeys) {
    struct Case {
        std::vector<KeyCode> held;
        float wantedYaw;
    };
    for (const Case& c : {Case{{KeyCode::Q}, -90}, Case{{KeyCode::E}, 90}, Case{{KeyCode::C}, 180},
                          Case{{KeyCode::Q, KeyCode::E}, 180}}) {  // both sides together look back
        CameraRig rig;
        rig.Frames(2);
        for (KeyCode k : c.held) rig.input->PressKey(k);
        rig.Frames(2);
        EXPECT_FLOAT_EQ(rig.follow->wantedRotationAngle, c.wantedYaw) << int(c.held[0]) << " and " << c.held.size() - 1 << " more";
        for (KeyCode k : c.held) rig.input->ReleaseKey(k);
        rig.Frames(2);
        EXPECT_FLOAT_EQ(rig.follow->wantedRotationAngle, 0) << "released: behind the bike again";
    }
}

TEST(PlayerCamera, FirstPersonLookSnapsBackOneSecondAfterTheLastInput) {
    for (bool snap : {true, false}) {
        CameraRig rig;
        rig.follow->cameraMode = CameraMode::FirstPerson;
        rig.follow->autoSnapRotation = snap;
        rig.Frames(2);
        rig.follow->index = 0;  // the first-person start mode needs a viewpoint
        rig.input->OverrideAxis("Mouse X", 1);
        rig.Frames(12);
        rig.input->OverrideAxis("Mouse X", 0);
        // Read after the axis is back at 0 but before another frame runs, so this is the full
        // angle turned: 12 frames at 100 / 60 degrees make 20.
        const float looked = rig.follow->x;
        EXPECT_NEAR(looked, 12 * 100.0f / 60, 0.5f) << "100 degrees per second of full axis";
        rig.Frames(59);  // just under 1 s idle
        EXPECT_FLOAT_EQ(rig.follow->x, looked);
        // 59 + 3 = 62 idle frames are about 1.03 s, just past the one-second wait. The check
        // before this one, at 0.98 s, proves that the return does not begin early.
        rig.Frames(3);
        if (snap) {
            EXPECT_LT(rig.follow->x, looked) << "returning towards straight ahead";
        } else {
            EXPECT_FLOAT_EQ(rig.follow->x, looked) << "no snap when autoSnapRotation is off";
        }
        // The look offset is applied in the viewpoint's own space, so it turns with the bike: y is
        // the pitch and x the yaw. Swapping the two factors would turn about the world's axes
        // instead.
        rl::Quaternion expected = rig.viewpoints[0]->transform.Rotation() * rl::Quaternion::Euler(rig.follow->y, rig.follow->x, 0);
        EXPECT_NEAR(rl::Quaternion::Angle(rig.Cam().Rotation(), expected), 0, 0.05f);
        EXPECT_EQ(rig.Cam().Position(), rig.viewpoints[0]->transform.Position());
    }
}

TEST(PlayerCamera, SwitchKeyCyclesChaseThenEachViewpointThenChase) {
    CameraRig rig;
    // Heading and lean are both non-zero so that the checks below can tell a copied heading from a
    // copied lean.
    rig.bike->transform.SetRotation(rl::Quaternion::Euler(0, 30, 25));  // heading 30, leaning 25
    rig.Frames(2);
    ASSERT_EQ(rig.follow->cameraMode, CameraMode::Chase);

    rig.Press(KeyCode::V);
    EXPECT_EQ(rig.follow->index, 0);
    EXPECT_EQ(rig.follow->cameraMode, CameraMode::Fixed);
    EXPECT_EQ(rig.Cam().Position(), rig.viewpoints[0]->transform.Position());
    rl::Vector3 vp = rig.viewpoints[0]->transform.EulerAngles(), cam = rig.Cam().EulerAngles();
    // DeltaAngle compares around the circle, so 359.99 and 0 count as 0.01 apart. A plain
    // difference would fail on angles that are practically equal.
    EXPECT_NEAR(rl::Mathf::DeltaAngle(cam.x, vp.x), 0, 0.01f);
    EXPECT_NEAR(rl::Mathf::DeltaAngle(cam.y, vp.y), 0, 0.01f);
    EXPECT_NEAR(rl::Mathf::DeltaAngle(cam.z, 0), 0, 0.01f) << "the viewpoint's lean is not copied";
    // The first viewpoint swaps the displays: the speed display and miniCam1 go off and miniCam2
    // comes on. The second viewpoint reverses all three.
    EXPECT_FALSE(rig.speedDisplay->ActiveSelf());
    EXPECT_FALSE(rig.miniCam1->ActiveSelf());
    EXPECT_TRUE(rig.miniCam2->ActiveSelf());

    rig.Press(KeyCode::V);
    EXPECT_EQ(rig.follow->index, 1);
    EXPECT_EQ(rig.Cam().Position(), rig.viewpoints[1]->transform.Position());
    EXPECT_TRUE(rig.speedDisplay->ActiveSelf());
    EXPECT_TRUE(rig.miniCam1->ActiveSelf());
    EXPECT_FALSE(rig.miniCam2->ActiveSelf());

    rig.Press(KeyCode::V);
    EXPECT_EQ(rig.follow->index, -1);
    EXPECT_EQ(rig.follow->cameraMode, CameraMode::Chase);
    EXPECT_NEAR(rl::Mathf::DeltaAngle(rig.Cam().EulerAngles().y, 30), 0, 0.5f) << "back behind the bike, no swing";
}

TEST(PlayerCamera, CyclingWithOneViewpointOrNone) {
    {
        CameraRig rig(1);
        rig.Frames(2);
        // Calling SwitchCameras directly changes mode and index at once, but the displays are
        // checked after a frame has run.
        rig.follow->SwitchCameras();
        EXPECT_EQ(rig.follow->cameraMode, CameraMode::Fixed);
        rig.Frame();
        EXPECT_FALSE(rig.speedDisplay->ActiveSelf());
        rig.follow->SwitchCameras();
        EXPECT_EQ(rig.follow->cameraMode, CameraMode::Chase);
        EXPECT_EQ(rig.follow->index, -1);
        rig.Frames(3);
        EXPECT_FALSE(rig.speedDisplay->ActiveSelf()) << "stays hidden after returning to chase";
    }
    {
        // Without viewpoints the step from -1 finds nothing at 0, so the index is back at -1
        // within the same key press.
        CameraRig rig(0);
        rig.Frames(2);
        rig.Press(KeyCode::V);
        EXPECT_EQ(rig.follow->cameraMode, CameraMode::Chase) << "no viewpoints: chase straight back to chase";
        EXPECT_EQ(rig.follow->index, -1);
    }
}

TEST(PlayerCamera, AViewpointMarkedFollowOrbitsTheBike) {
    CameraRig rig;
    rig.Frames(2);
    // The mode is read from the viewpoint at the moment of switching. Index 0 is still Fixed, so
    // the first switch gives Fixed and the second, to index 1, gives Follow.
    rig.viewpoints[1]->GetComponent<ChildCameraPosition>()->mode = CameraMode::Follow;
    rig.follow->SwitchCameras();
    EXPECT_EQ(rig.follow->cameraMode, CameraMode::Fixed);
    rig.follow->SwitchCameras();
    EXPECT_EQ(rig.follow->cameraMode, CameraMode::Follow);
    rig.Frame();
    // Orbit radius 5 behind the bike at the origin, nothing dragged yet.
    EXPECT_NEAR((rig.Cam().Position() - rl::Vector3{0, 0, -5}).Magnitude(), 0, 1e-4f);
    // A viewpoint enabled again resets its mode to Fixed.
    rig.viewpoints[1]->SetActive(false);
    // Because enabling resets the mode, a mode set on a disabled viewpoint does not survive its
    // activation; set it afterwards.
    rig.viewpoints[1]->SetActive(true);
    EXPECT_EQ(rig.viewpoints[1]->GetComponent<ChildCameraPosition>()->mode, CameraMode::Fixed);
}

TEST(PlayerCamera, AFixedModeWithoutAViewpointLeavesTheCameraWhereItIs) {
    // Created before the rig so that messages from the rig's set-up are captured too. The expected
    // count of 1 over five frames shows that the message is not repeated per frame.
    rl::test::LogCapture log;
    CameraRig rig(0);
    rig.follow->cameraMode = CameraMode::Fixed;
    rig.Cam().SetPosition({1, 2, 3});
    rig.Frames(5);
    EXPECT_EQ(rig.Cam().Position(), (rl::Vector3{1, 2, 3}));
    EXPECT_EQ(log.Count("PlayerCamera: viewpoint -1 of 0 does not exist; the camera stays where it is"), 1u);
}

TEST(PlayerCamera, ChaseCameraStaysAboveACrestBehindTheBike) {
    CameraRig rig;
    // A ridge 3 m behind the bike, its top 2.5 m up: the plain chase point (1.5 m up) is inside it.
    rl::SceneObject* ridge = rig.world.CreateObject("Ridge");
    ridge->transform.SetPosition({0, 0, -5});
    auto* box = ridge->AddComponent<rl::BoxCollider>();
    // The box is centred on its object, so a height of 5 puts the top at 2.5, and a depth of 4
    // around z = -5 covers -7 to -3. The plain chase point at (0, 1.5, -5) lies inside.
    box->size = {20, 5, 4};
    rig.Frames(300);
    rl::Vector3 cam = rig.Cam().Position();
    EXPECT_NEAR(cam.z, -5, 0.05f);
    EXPECT_GE(cam.y, 2.5f + 0.3f) << "kept clear of the ground under it";
    EXPECT_LT(cam.y, 2.5f + 0.5f);
    // The bike's own body under the camera is not ground.
    auto* shell = rig.bike->AddComponent<rl::BoxCollider>();
    shell->size = {1, 1, 1};
    rig.Frames(10);
    EXPECT_NEAR(rig.Cam().Position().y, cam.y, 0.01f);
}

}  // namespace
