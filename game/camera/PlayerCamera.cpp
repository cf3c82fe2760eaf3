/*
 * Drives the camera on the player's bike. OnUpdate finds the bike, gathers its viewpoints and
 * reads the look, orbit and switch input; OnLateUpdate then runs the one follow routine that
 * cameraMode selects. Input and the replay button both change view by raising index and calling
 * CycleCameraPositions, which turns the index into a mode. An index of -1 stands for the chase
 * view, and 0 upwards picks an entry of fixedCamPosition. During replay playback, stepping past
 * the last viewpoint also hands the picture to the cinematic camera.
 */
#include "game/camera/PlayerCamera.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/camera/CameraManager.h"
#include "game/camera/ChildCameraPosition.h"
#include "game/input/InputManager.h"
#include "game/replay/ReplayManager.h"

namespace Pelotan {

void PlayerCamera::Describe(rl::FieldTable<PlayerCamera>& f) {
    f.Add("cameraMode", &PlayerCamera::cameraMode)
        .Add("rigid", &PlayerCamera::rigid)
        .Add("target", &PlayerCamera::target)
        .Add("speedDisplay", &PlayerCamera::speedDisplay)
        .Add("miniCam1", &PlayerCamera::miniCam1)
        .Add("miniCam2", &PlayerCamera::miniCam2)
        .Add("distance", &PlayerCamera::distance)
        .Add("height", &PlayerCamera::height)
        .Add("lookAtHeight", &PlayerCamera::lookAtHeight)
        .Add("heightDamping", &PlayerCamera::heightDamping)
        .Add("rotationDamping", &PlayerCamera::rotationDamping)
        .Add("distanceZoomSpeed", &PlayerCamera::distanceZoomSpeed)
        .Add("distanceMultiplier", &PlayerCamera::distanceMultiplier)
        .Add("distanceBasedOnVelocity", &PlayerCamera::distanceBasedOnVelocity)
        .Add("currentDistance", &PlayerCamera::currentDistance)
        .Add("wantedRotationAngle", &PlayerCamera::wantedRotationAngle)
        .Add("wantedHeight", &PlayerCamera::wantedHeight)
        .Add("currentRotationAngle", &PlayerCamera::currentRotationAngle)
        .Add("currentHeight", &PlayerCamera::currentHeight)
        .Add("currentRotation", &PlayerCamera::currentRotation)
        .Add("wantedPosition", &PlayerCamera::wantedPosition)
        .Add("velocityDir", &PlayerCamera::velocityDir)
        .Add("lookLeft", &PlayerCamera::lookLeft)
        .Add("lookRight", &PlayerCamera::lookRight)
        .Add("lookBack", &PlayerCamera::lookBack)
        .Add("xSpeed", &PlayerCamera::xSpeed)
        .Add("ySpeed", &PlayerCamera::ySpeed)
        .Add("yMinLimit", &PlayerCamera::yMinLimit)
        .Add("yMaxLimit", &PlayerCamera::yMaxLimit)
        .Add("xMinLimit", &PlayerCamera::xMinLimit)
        .Add("xMaxLimit", &PlayerCamera::xMaxLimit)
        .Add("x", &PlayerCamera::x)
        .Add("y", &PlayerCamera::y)
        .Add("allowOrbit", &PlayerCamera::allowOrbit)
        .Add("autoSnapRotation", &PlayerCamera::autoSnapRotation)
        .Add("xSpeed2", &PlayerCamera::xSpeed2)
        .Add("ySpeed2", &PlayerCamera::ySpeed2)
        .Add("yMinLimit2", &PlayerCamera::yMinLimit2)
        .Add("yMaxLimit2", &PlayerCamera::yMaxLimit2)
        .Add("distanceMin", &PlayerCamera::distanceMin)
        .Add("distanceMax", &PlayerCamera::distanceMax)
        .Add("x2", &PlayerCamera::x2)
        .Add("y2", &PlayerCamera::y2)
        .Add("smoothTime", &PlayerCamera::smoothTime)
        .Add("xSmooth", &PlayerCamera::xSmooth)
        .Add("ySmooth", &PlayerCamera::ySmooth)
        .Add("xVelocity", &PlayerCamera::xVelocity)
        .Add("yVelocity", &PlayerCamera::yVelocity)
        .Add("orbitX", &PlayerCamera::orbitX)
        .Add("orbitY", &PlayerCamera::orbitY)
        .Add("autoSnapTimer", &PlayerCamera::autoSnapTimer)
        .Add("fixedCamPosition", &PlayerCamera::fixedCamPosition)
        .Add("index", &PlayerCamera::index);
}

void PlayerCamera::OnFirstFrame() {
    // Starts before the first viewpoint, so the first switch raises it to 0.
    index = -1;
    if (auto* camera = GetComponent<rl::Camera>()) camera->depth = -1;
    Show(miniCam2, false);
}

void PlayerCamera::OnUpdate() {
    if (!target) {
        if (rl::SceneObject* player = GetWorld().FindWithTag("Player")) {
            // target has to be set before GetFixedCameraPositions, which reads the viewpoints from
            // it and returns at once without one.
            target.Reset(player);
            rigid.Reset(player->GetComponent<rl::Rigidbody>());
            GetFixedCameraPositions();
        }
    }
    // Read after the search and before the late update, so the follow routines work with this
    // frame's input.
    GetCameraInput();
}

void PlayerCamera::OnLateUpdate() {
    // The follow routines are not entered without a bike to follow.
    if (!target) return;
    switch (cameraMode) {
    case CameraMode::Chase: ChaseCamera(); break;
    case CameraMode::Fixed: FixedCamera(); break;
    case CameraMode::FirstPerson: FirstPersonCamera(); break;
    case CameraMode::Follow: FollowCamera(); break;
    }
}

void PlayerCamera::GetFixedCameraPositions() {
    rl::SceneObject* bike = target.Get();
    if (!bike) return;
    // Target first, then descendants depth-first; each object once, whatever it carries.
    rl::SceneObject* last = nullptr;
    for (ChildCameraPosition* viewpoint : bike->GetComponentsInChildren<ChildCameraPosition>()) {
        // Several markers on one object come out next to each other, so comparing with the
        // previous object is enough to drop repeats.
        if (&viewpoint->Object() == last) continue;
        last = &viewpoint->Object();
        fixedCamPosition.emplace_back(last);
    }
}

void PlayerCamera::GetCameraInput() {
    InputManager* manager = InputManager::instance;
    rl::Input* input = rl::Input::Of(GetWorld());
    // With either one absent, the look flags and orbit axes keep their last values.
    if (!manager || !input) return;
    bool switchPressed = false;
    // Any device other than these two leaves switchPressed false and the look state unchanged.
    if (manager->inputDevice == InputDevice::Keyboard) {
        const KeyboardInput& keys = manager->keyboardInput;
        switchPressed = input->GetKeyDown(rl::KeyCode(keys.switchCamera));
        lookLeft = input->GetKey(rl::KeyCode(keys.cameraLookLEFT));
        lookRight = input->GetKey(rl::KeyCode(keys.cameraLookRIGHT));
        // Holding left and right together counts as looking back. So does a velocityDir.z of -2 or
        // lower with no key held: -2 turns the view, -1.9 does not.
        lookBack = (lookLeft && lookRight) || input->GetKey(rl::KeyCode(keys.cameraLookBACK)) || velocityDir.z <= -2;
        orbitX = input->GetAxis(keys.orbitXaxis);
        orbitY = input->GetAxis(keys.orbitYaxis);
    } else if (manager->inputDevice == InputDevice::XboxController) {
        const XboxControllerInput& pad = manager->xboxControllerInput;
        switchPressed = input->GetButtonDown(pad.switchCamera);
        lookLeft = input->GetButton(pad.cameraLookLEFT);
        lookRight = input->GetButton(pad.cameraLookRIGHT);
        // The same rules as for the keyboard, read from buttons.
        lookBack = (lookLeft && lookRight) || input->GetButton(pad.cameraLookBACK) || velocityDir.z <= -2;
        orbitX = input->GetAxis(pad.orbitXaxis);
        orbitY = input->GetAxis(pad.orbitYaxis);
    }
    if (switchPressed) {
        // The index moves first, because CycleCameraPositions only interprets the value it finds.
        ++index;
        CycleCameraPositions();
    }
}

// Does the same step as the switch key but without reading input, so CameraManager can call it for
// the replay screen.
void PlayerCamera::SwitchCameras() {
    ++index;
    CycleCameraPositions();
}

void PlayerCamera::CycleCameraPositions() {
    const int count = int(fixedCamPosition.size());
    // With two viewpoints, successive switches give 0, then 1, then 2, which is out of range and
    // falls through to the chase view. With no viewpoints, each switch goes straight there.
    if (index >= 0 && index < count) {
        rl::SceneObject* viewpoint = fixedCamPosition[size_t(index)].Get();
        auto* marker = viewpoint ? viewpoint->GetComponent<ChildCameraPosition>() : nullptr;
        // A viewpoint that is gone or has no marker counts as Fixed, and so does a marker with any
        // mode but Follow.
        cameraMode = marker && marker->mode == CameraMode::Follow ? CameraMode::Follow : CameraMode::Fixed;
        return;
    }
    // Past the last viewpoint: back behind the bike without swinging across.
    // The chase reads its starting yaw from the camera itself, so the camera is turned too.
    if (rl::SceneObject* bike = target.Get()) {
        currentRotationAngle = bike->transform.EulerAngles().y;
        rl::Transform& cam = GetTransform();
        // Keeps the camera's pitch, takes the bike's yaw and clears any roll left over from a
        // viewpoint.
        cam.SetRotation(rl::Quaternion::Euler(cam.EulerAngles().x, currentRotationAngle, 0));
    }
    cameraMode = CameraMode::Chase;
    // Back to the start value, so the next switch begins again at viewpoint 0.
    index = -1;
    // Comes after the mode and index are reset, so the player camera is already in chase when it
    // is next activated. If the scene has no cinematic camera, the call changes nothing and the
    // chase view stays up.
    if (ReplayManager::instance && ReplayManager::instance->replayState == ReplayState::Playing)
        if (CameraManager::instance) CameraManager::instance->ActivateCinematicCamera();
}

float PlayerCamera::ClampAngle(float angle, float min, float max) {
    // Takes off a single turn before limiting: 370 becomes 10 and -370 becomes -10, while exactly
    // 360 is left as it is. The result is then held between min and max, so min must not be
    // greater than max.
    if (angle < -360) angle += 360;
    if (angle > 360) angle -= 360;
    return angle < min ? min : (angle > max ? max : angle);
}

rl::SceneObject* PlayerCamera::CurrentViewpoint() {
    // The range is checked before the element is read, so the chase value -1 gives null. A
    // viewpoint object that no longer exists gives null too, and callers have to handle that.
    rl::SceneObject* viewpoint = index >= 0 && size_t(index) < fixedCamPosition.size() ? fixedCamPosition[size_t(index)].Get() : nullptr;
    if (!viewpoint && !badViewpointLogged_) {
        rl::Log::Warning(rl::Str("PlayerCamera: viewpoint ", index, " of ", fixedCamPosition.size(),
                                 " does not exist; the camera stays where it is"));
        // Stops the warning from being repeated when the same bad viewpoint is asked for frame
        // after frame.
        badViewpointLogged_ = true;
    }
    return viewpoint;
}

void PlayerCamera::Show(const rl::Ref<rl::SceneObject>& obj, bool visible) {
    // An optional object that the scene leaves unset is simply skipped.
    if (rl::SceneObject* o = obj.Get()) o->SetActive(visible);
}

}  // namespace Pelotan
