// The player camera's late update (chase with its ground probe, and a fixed viewpoint) and the
// sound manager's per-frame playlist check, on a flat triangle ground with a moving bike.
#include <benchmark/benchmark.h>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/audio/SoundManager.h"
#include "game/camera/ChildCameraPosition.h"
#include "game/camera/PlayerCamera.h"

namespace {

// Sets up a moving bike tagged as the player, a viewpoint mounted on it and a camera that follows
// it, over a flat ground mesh. The first benchmark times whole world frames; the next two call one
// camera method directly, so the world stands still while they run. The sound manager's benchmark
// does not use this scene and builds a small world of its own.
struct CameraScene {
    rl::World world;
    Pelotan::PlayerCamera* follow = nullptr;
    rl::Rigidbody* body = nullptr;

    CameraScene() {
        world.MakeCurrent();
        rl::PhysicsWorld::For(world);
        auto* ground = world.CreateObject("Ground")->AddComponent<rl::MeshCollider>();
        const float h = 2000;
        // Two triangles make a square 4000 units wide; both are wound so that their normals point
        // up, towards the camera.
        ground->SetMesh({{-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}}, {0, 2, 1, 0, 3, 2});
        rl::SceneObject* bike = world.CreateObject("Bike");
        bike->SetTag("Player");
        bike->transform.SetPosition({0, 0.3f, 0});
        body = bike->AddComponent<rl::Rigidbody>();
        // The bike has no collider to rest on the ground with, so gravity is off to hold it at its
        // height.
        body->useGravity = false;
        // Frames last 1/60 s and do not line up with the physics steps, so the pose is smoothed
        // between steps.
        body->interpolation = rl::RigidbodyInterpolation::Interpolate;
        rl::SceneObject* view = world.CreateObject("TankView", &bike->transform);
        view->transform.SetLocalPosition({0, 1.1f, 0.5f});
        view->AddComponent<Pelotan::ChildCameraPosition>();
        rl::SceneObject* cam = world.CreateObject("PlayerCamera");
        cam->AddComponent<rl::Camera>();
        follow = cam->AddComponent<Pelotan::PlayerCamera>();
        world.Frame(1.0 / 60);
        // The speed is set after the first frame, so the scene starts up with the bike at rest.
        body->SetVelocity({0, 0, 40});
    }
};

void BM_ChaseCameraFrame(benchmark::State& state) {
    CameraScene s;
    for (auto _ : state) s.world.Frame(1.0 / 60);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ChaseCameraFrame);

void BM_ChaseCameraLateUpdate(benchmark::State& state) {
    CameraScene s;
    s.world.Frame(1.0 / 60);
    for (auto _ : state) s.follow->ChaseCamera();
}
BENCHMARK(BM_ChaseCameraLateUpdate);

void BM_FixedCameraLateUpdate(benchmark::State& state) {
    CameraScene s;
    s.world.Frame(1.0 / 60);
    // Switched once before the loop, so that the camera has left the chase view when FixedCamera
    // is called.
    s.follow->SwitchCameras();
    for (auto _ : state) s.follow->FixedCamera();
}
BENCHMARK(BM_FixedCameraLateUpdate);

void BM_SoundManagerFrame(benchmark::State& state) {
    rl::World world;
    // The null device lets this run on a machine without sound hardware.
    world.AddService(rl::AudioSystem::Create(rl::AudioSystem::DeviceChoice::Null));
    rl::SceneObject* o = world.CreateObject("SoundManager");
    // The source must not start by itself; choosing and starting a track is left to the manager.
    o->AddComponent<rl::AudioSource>()->playOnAwake = false;
    auto* m = o->AddComponent<Pelotan::SoundManager>();
    m->backgroundMusic = {{"Sounds/CountdownBeep.wav"}, {"Sounds/StartCue.wav"}, {"Sounds/SpeedTrap.wav"}};
    m->playMode = Pelotan::PlayMode::Random;
    world.Frame(1.0 / 60);
    for (auto _ : state) world.Frame(1.0 / 60);
}
BENCHMARK(BM_SoundManagerFrame);

}  // namespace

BENCHMARK_MAIN();
