/*
 * Sets up a world for player camera tests, with keyboard input and a bike the test can move. The
 * constructor builds the services, the input manager, the camera and, if asked, the bike; a test
 * then advances time with Frame, Frames or Press. Input and world must step together, so tests
 * should use these methods and not step the world alone.
 */
#pragma once
#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/scene/Resources.h"
#include "game/camera/ChildCameraPosition.h"
#include "game/camera/PlayerCamera.h"
#include "game/input/InputManager.h"

namespace Pelotan::test {

// A player camera, an input manager on the keyboard and a "Player" bike: a body without gravity
// heading along +Z at the origin, with as many viewpoints as asked.
struct CameraRig {
    rl::World world;
    rl::Input* input = nullptr;
    InputManager* inputManager = nullptr;
    PlayerCamera* follow = nullptr;
    rl::SceneObject* bike = nullptr;
    rl::Rigidbody* body = nullptr;
    std::vector<rl::SceneObject*> viewpoints;
    rl::SceneObject* speedDisplay = nullptr;
    rl::SceneObject* miniCam1 = nullptr;
    rl::SceneObject* miniCam2 = nullptr;

    explicit CameraRig(int viewpointCount = 2, bool withBike = true) {
        world.MakeCurrent();
        rl::PhysicsWorld::For(world);
        // The world owns the input service; the pointer kept here is valid as long as the world
        // is.
        input = world.AddService(std::make_unique<rl::Input>());
        input->LoadConfigFile((rl::Resources::AssetsRoot() / "Input" / "InputConfig.json").string());
        inputManager = world.CreateObject("InputManager")->AddComponent<InputManager>();
        // Keeps the input manager on the keyboard whatever devices the machine has.
        inputManager->autoDetectInputDevice = false;
        speedDisplay = world.CreateObject("SpeedDisplay");
        miniCam1 = world.CreateObject("MiniCam1");
        miniCam2 = world.CreateObject("MiniCam2");
        rl::SceneObject* cam = world.CreateObject("PlayerCamera");
        cam->AddComponent<rl::Camera>();
        follow = cam->AddComponent<PlayerCamera>();
        follow->speedDisplay = speedDisplay;
        follow->miniCam1 = miniCam1;
        follow->miniCam2 = miniCam2;
        // Without a bike the camera starts with nothing to follow; a test can call MakeBike later
        // to let one appear.
        if (withBike) MakeBike(viewpointCount);
    }

    void MakeBike(int viewpointCount) {
        bike = world.CreateObject("Bike");
        bike->SetTag("Player");
        body = bike->AddComponent<rl::Rigidbody>();
        // With no gravity or drag, a velocity given by a test stays constant, so expected
        // positions are simple to work out.
        body->useGravity = false;
        body->drag = 0;
        body->angularDrag = 0;
        for (int i = 0; i < viewpointCount; ++i) {
            rl::SceneObject* v = world.CreateObject("View" + std::to_string(i), &bike->transform);
            // Each viewpoint gets its own pose so tests can tell them apart: View0 is at x = 0
            // with no yaw, View1 at x = 0.5 turned 20 degrees.
            v->transform.SetLocalPosition({0.5f * float(i), 1, 0.4f});
            v->transform.SetLocalRotation(rl::Quaternion::Euler(10, 20.0f * float(i), 0));
            v->AddComponent<ChildCameraPosition>();
            viewpoints.push_back(v);
        }
    }

    // One frame of 1/60 s with the given keys held from its start (edges on the first frame held).
    void Frame() {
        input->BeginFrame(1.0f / 60);
        world.Frame(1.0 / 60);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // A full tap takes two frames, one with the key down and one with it up, so 1/30 s of game
    // time passes. The key changes after BeginFrame, so that the change belongs to the frame about
    // to run.
    void Press(rl::KeyCode key) {
        input->BeginFrame(1.0f / 60);
        input->PressKey(key);
        world.Frame(1.0 / 60);
        input->BeginFrame(1.0f / 60);
        input->ReleaseKey(key);
        world.Frame(1.0 / 60);
    }
    rl::Transform& Cam() { return follow->GetTransform(); }
};

}  // namespace Pelotan::test
