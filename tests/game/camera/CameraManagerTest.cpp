/*
 * Checks that the camera manager keeps one view and one audio listener active, builds its camera
 * list and follows the race. Rig creates the cameras and the manager while the lifecycle is held,
 * a test may then adjust them, and Start wakes everything. After that the tests call the manager's
 * activation methods and look at which cameras are enabled and where the listener hangs. The last
 * test lets a fixture track's race do the switching.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "game/camera/CameraManager.h"
#include "game/camera/PlayerCamera.h"
#include "game/race/RaceManager.h"
#include "tests/support/FixtureTrack.h"
#include "tests/support/PrefsSandbox.h"

using namespace Pelotan;

namespace {

// A rig of grid, player, cinematic and minimap cameras, set up before the manager's creation as a
// scene file would.
struct Rig {
    rl::World& world;
    rl::Camera* grid = nullptr;
    rl::Camera* player = nullptr;
    rl::Camera* cinematic = nullptr;
    rl::Camera* minimap = nullptr;
    CameraManager* manager = nullptr;

    // Leaves the lifecycle held on return, so a test can still add listeners or preset the camera
    // list before the manager wakes. Without the grid camera its field stays null, which is the
    // absent-camera case.
    explicit Rig(rl::World& w, bool withGrid = true) : world(w) {
        world.HoldLifecycle();
        if (withGrid) grid = Cam("StartingGridCamera");
        player = Cam("PlayerCamera");
        player->Object().AddComponent<PlayerCamera>();
        cinematic = Cam("CinematicCamera");
        minimap = Cam("MinimapCamera");
        rl::SceneObject* o = world.CreateObject("CameraManager");
        manager = o->AddComponent<CameraManager>();
        manager->startingGridCamera = grid;
        manager->playerCamera = player;
        manager->cinematicCamera = cinematic;
        manager->minimapCamera = minimap;
    }
    rl::Camera* Cam(const std::string& name) { return world.CreateObject(name)->AddComponent<rl::Camera>(); }
    // Call once, after all scene changes: it ends the constructor's hold and then adopts each
    // root.
    void Start() {
        world.ReleaseLifecycle();
        for (rl::SceneObject* root : world.Roots()) world.Adopt(*root);
    }
    // Counts components, not objects, so two listeners on one object would show as two.
    size_t Listeners() const {
        size_t n = 0;
        for (rl::SceneObject* o : world.AllObjects()) n += o->GetComponents<rl::AudioListener>().size();
        return n;
    }
};

TEST(CameraManager, OneListenerRemainsAndRidesOnTheActiveCamera) {
    rl::World world;
    rl::AudioSystem* audio = world.AddService(rl::AudioSystem::Create(rl::AudioSystem::DeviceChoice::Null));
    Rig rig(world);
    rig.grid->Object().AddComponent<rl::AudioListener>();
    rl::SceneObject* spare = world.CreateObject("SpareEars");
    spare->AddComponent<rl::AudioListener>();
    // An inactive listener must go as well; a search over active objects alone would miss it and
    // leave two.
    spare->SetActive(false);
    rig.Start();
    world.Frame(1.0 / 60);
    ASSERT_EQ(rig.Listeners(), 1u);
    rl::AudioListener* ears = rig.manager->audioListener.Get();
    ASSERT_NE(ears, nullptr);
    EXPECT_EQ(ears->Name(), "AudioListener");
    EXPECT_EQ(audio->ActiveListener(), ears);
    EXPECT_EQ(CameraManager::instance, rig.manager);

    rig.player->GetTransform().SetPosition({4, 5, 6});
    rig.manager->ActivatePlayerCamera();
    EXPECT_EQ(ears->GetTransform().Parent(), &rig.player->GetTransform());
    // A zero local position shows that the listener sits exactly on the camera, not merely
    // parented with its old offset.
    EXPECT_EQ(ears->GetTransform().LocalPosition(), rl::Vector3{});
    EXPECT_EQ(ears->GetTransform().Position(), (rl::Vector3{4, 5, 6}));
    EXPECT_TRUE(rig.player->Enabled());
    EXPECT_FALSE(rig.grid->Enabled());
    EXPECT_FALSE(rig.cinematic->Enabled());

    rig.manager->ActivateStartingGridCamera();
    EXPECT_EQ(ears->GetTransform().Parent(), &rig.grid->GetTransform());
    EXPECT_TRUE(rig.grid->Enabled());
    EXPECT_FALSE(rig.player->Enabled());
}

TEST(CameraManager, ActivatingAnAbsentCameraChangesNothing) {
    rl::World world;
    Rig rig(world, false);
    rig.Start();
    rig.manager->ActivatePlayerCamera();
    rig.cinematic->SetEnabled(true);  // two on at once, as a scene might start
    // Remembers the listener's parent, since a failed switch must leave the listener in place as
    // well as the enabled flags.
    rl::Transform* before = rig.manager->audioListener->GetTransform().Parent();
    rig.manager->ActivateStartingGridCamera();
    EXPECT_TRUE(rig.player->Enabled());
    EXPECT_TRUE(rig.cinematic->Enabled());
    EXPECT_EQ(rig.manager->audioListener->GetTransform().Parent(), before);
    // The two are the player and cinematic cameras; the minimap camera is set too but does not
    // join, so switching views leaves it alone.
    ASSERT_EQ(rig.manager->cameraList.size(), 2u) << "only the cameras that are set join the list";
}

TEST(CameraManager, TheListKeepsSceneEntriesAndAddsEachMainViewOnce) {
    rl::World world;
    Rig rig(world);
    rl::Camera* extra = rig.Cam("RearView");
    // The player camera is already listed, so it must keep its place at index 1 and not be added
    // again: two scene entries plus grid and cinematic make four.
    rig.manager->cameraList = {extra, rig.player};
    rig.Start();
    ASSERT_EQ(rig.manager->cameraList.size(), 4u);
    EXPECT_EQ(rig.manager->cameraList[0].Get(), extra);
    EXPECT_EQ(rig.manager->cameraList[1].Get(), rig.player);
    EXPECT_EQ(rig.manager->cameraList[2].Get(), rig.grid);
    EXPECT_EQ(rig.manager->cameraList[3].Get(), rig.cinematic);
    rig.manager->ActivateCinematicCamera();
    EXPECT_FALSE(extra->Enabled()) << "every listed camera but the active one is switched off";
}

TEST(CameraManager, TheReplayButtonStepsCinematicChaseAndViewpoints) {
    rl::World world;
    Rig rig(world);
    rig.Start();
    auto* follow = rig.player->GetComponent<PlayerCamera>();
    rig.manager->ActivateCinematicCamera();
    rig.manager->SwicthBetweenReplayCameras();
    EXPECT_TRUE(rig.player->Enabled());
    EXPECT_FALSE(rig.cinematic->Enabled());
    // An index of -1 stands for the chase view, with no viewpoint chosen.
    EXPECT_EQ(follow->index, -1);
    rig.manager->SwicthBetweenReplayCameras();
    EXPECT_EQ(follow->index, -1) << "no viewpoints: straight back to chase";
    EXPECT_EQ(follow->cameraMode, CameraMode::Chase);
}

TEST(CameraManager, TheRaceSwitchesToThePlayerCameraAndTheMinimapShowsWhileRacing) {
    rl::test::PrefsSandbox store;
    rl::test::FixtureTrack t;
    // Rig adds its own hold on top of the fixture's, and the next line gives back just that one.
    // Start is not used here because StartAndSpawn wakes the world.
    Rig rig(t.world);
    rig.world.ReleaseLifecycle();  // the fixture holds the lifecycle itself
    t.race->countdownDelay = 0.5f;
    t.StartAndSpawn();
    EXPECT_TRUE(rig.player->Enabled()) << "the countdown activates the player camera";
    EXPECT_FALSE(rig.grid->Enabled());
    EXPECT_EQ(rig.manager->audioListener->GetTransform().Parent(), &rig.player->GetTransform());
    // The minimap is checked after a frame, unlike the player camera, because it follows the race
    // state as frames run.
    t.world.Frame(1.0 / 60);
    EXPECT_TRUE(rig.minimap->Enabled());
    t.race->PauseRace();
    t.world.Frame(1.0 / 60);
    EXPECT_FALSE(rig.minimap->Enabled()) << "paused is not racing";
    t.race->PauseRace();
    t.world.Frame(1.0 / 60);
    EXPECT_TRUE(rig.minimap->Enabled());
}

}  // namespace
