/*
 * Checks the cameras that show the bike from outside the follow camera: one that cuts between
 * trackside viewpoints, one that circles the bike, a switcher between a chase and an orbit camera,
 * and a manager that decides which of them shows. The tests borrow CameraRig for its world, bike
 * and input and give the bike no viewpoints of its own. Camera choice is read from the component's
 * state and from which cameras or objects are switched on, placement from the transforms after a
 * frame.
 */
#include <gtest/gtest.h>

#include "engine/input/KeyCode.h"
#include "game/camera/CameraManager.h"
#include "game/camera/CinematicCamera.h"
#include "game/camera/OrbitAroundCamera.h"
#include "game/camera/camSwitcher.h"
#include "game/vehicle/controlHub.h"
#include "tests/game/camera/CameraRig.h"

using namespace Pelotan;
using Pelotan::test::CameraRig;
using rl::Vector3;

namespace {

// A rig plus a parent object with one child per given position and a separate camera object that
// uses them. The children keep the order of the list, so Child(i) is position i. The pointers
// refer to objects in the rig's world and are valid as long as this struct lives.
struct Trackside {
    CameraRig rig{0};
    rl::SceneObject* viewpoints = nullptr;
    CinematicCamera* cinematic = nullptr;
    rl::Camera* camera = nullptr;

    explicit Trackside(const std::vector<Vector3>& at) {
        viewpoints = rig.world.CreateObject("TracksideCameras");
        for (size_t i = 0; i < at.size(); ++i) {
            rl::SceneObject* v = rig.world.CreateObject("Viewpoint" + std::to_string(i), &viewpoints->transform);
            v->transform.SetPosition(at[i]);
        }
        rl::SceneObject* cam = rig.world.CreateObject("CinematicCamera");
        camera = cam->AddComponent<rl::Camera>();
        cinematic = cam->AddComponent<CinematicCamera>();
        cinematic->CameraPositionsParent = viewpoints;
    }
};

TEST(CinematicCamera, StandsAtTheNearestViewpointAndWatchesTheBike) {
    // Two at the same distance: the earlier one; an inactive one is never used.
    Trackside t({{10, 2, 0}, {-10, 2, 0}, {0, 2, 30}});
    // Done before the first frame, because the viewpoints are gathered then and not when the
    // component is added. Of the three children two remain in the list.
    t.viewpoints->transform.Child(1)->Object().SetActive(false);
    t.rig.Frame();
    EXPECT_EQ(t.cinematic->cameraPositions.size(), 2u);
    EXPECT_EQ(t.cinematic->target.Get(), t.rig.bike);
    EXPECT_EQ(t.cinematic->closestPosition.Get(), &t.viewpoints->transform.Child(0)->Object());
    rl::Transform& cam = t.camera->GetTransform();
    EXPECT_EQ(cam.Position(), (Vector3{10, 2, 0}));
    // The bike stands at the origin, so the direction to it from (10, 2, 0) is (-10, -2, 0),
    // brought to unit length.
    EXPECT_LT((cam.Forward() - (Vector3{-10, -2, 0}).Normalized()).Magnitude(), 1e-4f);
    // The bike rides on: the camera cuts to the viewpoint it comes nearest.
    t.rig.bike->transform.SetPosition({0, 0, 25});
    t.rig.Frame();
    EXPECT_EQ(cam.Position(), (Vector3{0, 2, 30}));
}

TEST(CinematicCamera, ZoomsWithDistance) {
    // The angle widens with distance, but ever more slowly: 40 m more add 15 degrees, the next 60
    // m add only 7.5.
    EXPECT_FLOAT_EQ(CinematicCamera::WantedFieldOfView(20), 30);
    EXPECT_FLOAT_EQ(CinematicCamera::WantedFieldOfView(60), 45);
    EXPECT_FLOAT_EQ(CinematicCamera::WantedFieldOfView(120), 52.5f);
    // The view moves towards it by the frame time each frame.
    Trackside t({{0, 0, 120}});
    t.camera->fieldOfView = 60;
    t.rig.Frame();
    t.rig.Frame();
    EXPECT_LT(t.camera->fieldOfView, 60);
    for (int i = 0; i < 600; ++i) t.rig.Frame();
    EXPECT_NEAR(t.camera->fieldOfView, 52.5f, 0.05f);
}

TEST(OrbitAroundCamera, CirclesTheBikeOnUnscaledTime) {
    CameraRig rig(0);
    rl::SceneObject* cam = rig.world.CreateObject("Orbit");
    auto* orbit = cam->AddComponent<OrbitAroundCamera>();
    rig.world.time.SetTimeScale(0);  // paused: it still turns
    // 61 frames are about one second of real time, and x grows by about 5 degrees in it although
    // game time stands still.
    rig.Frames(61);
    EXPECT_NEAR(orbit->x, 5.0f, 0.2f);
    // The offset of 1 up and 7 back is turned about the vertical by x. The bike is at the origin,
    // so the negated offset is also the viewing direction.
    const Vector3 expected = rl::Quaternion::AngleAxis(orbit->x, Vector3::Up()) * Vector3{0, 1, -7};
    EXPECT_LT((cam->transform.Position() - expected).Magnitude(), 1e-3f);
    EXPECT_LT((cam->transform.Forward() - (-expected).Normalized()).Magnitude(), 1e-3f);
}

TEST(CamSwitcher, ChaseRollIsATenthOfTheLean) {
    struct Case {
        float z, before, roll;
    };
    // The lean arrives as 0 to 360, and values above 180 count as leaning the other way: 340 is
    // -20, which gives -2. Exactly 0 and exactly 180 belong to neither side and return the
    // previous roll, 1.5 and -3 here.
    for (Case c : {Case{20, 0, 2}, Case{340, 0, -2}, Case{0, 1.5f, 1.5f}, Case{180, -3, -3}, Case{90, 0, 9}})
        EXPECT_FLOAT_EQ(camSwitcher::ChaseRoll(c.z, c.before), c.roll) << c.z;
}

TEST(CamSwitcher, HoldingTheMouseButtonOrbitsAndReleasingChasesAtOnce) {
    CameraRig rig(0);
    rig.bike->AddComponent<controlHub>();
    rig.bike->transform.SetRotation(rl::Quaternion::Euler(0, 0, 20));
    rl::SceneObject* holder = rig.world.CreateObject("CameraSwitcherRig");
    auto* s = holder->AddComponent<camSwitcher>();
    rl::SceneObject* back = rig.world.CreateObject("BackCamera", &holder->transform);
    rl::SceneObject* around = rig.world.CreateObject("AroundCamera", &holder->transform);
    s->backCamera = back->AddComponent<rl::Camera>();
    s->aroundCamera = around->AddComponent<rl::Camera>();
    rig.Frames(3);
    EXPECT_EQ(s->currentCamera.Get(), s->backCamera.Get());
    EXPECT_TRUE(back->ActiveSelf());
    EXPECT_FALSE(around->ActiveSelf());
    // A lean of 20 gives a roll of 2, by the same tenth as ChaseRoll. The pitch of 10 does not
    // come from the bike, which is not pitched.
    EXPECT_NEAR(back->transform.EulerAngles().z, 2, 0.01f);
    EXPECT_NEAR(back->transform.EulerAngles().x, 10, 0.01f);
    // Held: the orbit camera, at its radius from the bike.
    rig.input->BeginFrame(1.0f / 60);
    rig.input->PressKey(rl::MouseButtonKey(0));
    rig.world.Frame(1.0 / 60);
    EXPECT_EQ(s->currentCamera.Get(), s->aroundCamera.Get());
    EXPECT_TRUE(around->ActiveSelf());
    EXPECT_FALSE(back->ActiveSelf());
    EXPECT_NEAR((around->transform.Position() - rig.bike->transform.Position()).Magnitude(), 3, 1e-3f);
    // Released: the chase the same frame.
    rig.input->BeginFrame(1.0f / 60);
    rig.input->ReleaseKey(rl::MouseButtonKey(0));
    rig.world.Frame(1.0 / 60);
    EXPECT_EQ(s->currentCamera.Get(), s->backCamera.Get());
    EXPECT_TRUE(back->ActiveSelf());
    EXPECT_FALSE(around->ActiveSelf());
}

TEST(CameraManager, TheViewButtonCyclesOrbitAndSwitcherAndBack) {
    CameraRig rig(0);
    rl::SceneObject* m = rig.world.CreateObject("CameraManager");
    auto* manager = m->AddComponent<CameraManager>();
    rl::Camera* player = rig.follow->GetComponent<rl::Camera>();
    rl::SceneObject* cine = rig.world.CreateObject("Cinematic");
    rl::Camera* cinematic = cine->AddComponent<rl::Camera>();
    rl::Camera* orbit = rig.world.CreateObject("Orbit")->AddComponent<rl::Camera>();
    rl::SceneObject* switcher = rig.world.CreateObject("Switcher");
    manager->playerCamera = player;
    manager->cinematicCamera = cinematic;
    manager->orbitCamera = orbit;
    manager->switcherRig = switcher;
    // The list is built after the cameras are assigned and before one is activated. No world frame
    // runs in this test, so the switches below have to take effect within the calls themselves.
    manager->AddCamerasToCameraList();
    manager->ActivateCinematicCamera();
    EXPECT_FALSE(orbit->Enabled());
    EXPECT_FALSE(switcher->ActiveSelf());
    // The extra views lie over the main camera in a fixed round: orbit, switcher, then the main
    // camera again. Orbit is switched through its camera component, the switcher through its whole
    // object.
    manager->CycleShowCameras();
    EXPECT_TRUE(orbit->Enabled());
    EXPECT_FALSE(cinematic->Enabled());
    manager->CycleShowCameras();
    EXPECT_FALSE(orbit->Enabled());
    EXPECT_TRUE(switcher->ActiveSelf());
    manager->CycleShowCameras();
    EXPECT_FALSE(switcher->ActiveSelf());
    EXPECT_TRUE(cinematic->Enabled());  // the camera that was showing
    EXPECT_FALSE(player->Enabled());
    // A main camera switch drops the extra view.
    manager->CycleShowCameras();
    manager->ActivatePlayerCamera();
    EXPECT_FALSE(orbit->Enabled());
    EXPECT_TRUE(player->Enabled());
}

}  // namespace
