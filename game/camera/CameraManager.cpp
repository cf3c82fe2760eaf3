/*
 * Decides which camera renders and keeps the one audio listener attached to it. The main cameras
 * are switched through ActivateCamera, which enables one entry of cameraList and disables the
 * rest. The orbit camera and the switcher rig lie outside that list and are controlled by
 * ShowExtra, with showIndex_ recording which view is up. OnCreate has to make the listener and
 * complete the list before a switch can work fully. The minimap camera is independent of all this
 * and follows the race state.
 */
#include "game/camera/CameraManager.h"

#include <algorithm>

#include "engine/core/World.h"
#include "game/camera/PlayerCamera.h"
#include "game/race/RaceManager.h"

namespace Pelotan {

CameraManager* CameraManager::instance = nullptr;

void CameraManager::Describe(rl::FieldTable<CameraManager>& f) {
    // The listener, showIndex_ and mainBeforeShow_ are not registered, since they are produced at
    // run time.
    f.Add("cameraList", &CameraManager::cameraList)
        .Add("startingGridCamera", &CameraManager::startingGridCamera)
        .Add("playerCamera", &CameraManager::playerCamera)
        .Add("cinematicCamera", &CameraManager::cinematicCamera)
        .Add("minimapCamera", &CameraManager::minimapCamera)
        .Add("orbitCamera", &CameraManager::orbitCamera)
        .Add("switcherRig", &CameraManager::switcherRig);
}

void CameraManager::OnCreate() {
    instance = this;
    CreateAudioListener();
    AddCamerasToCameraList();
}

void CameraManager::OnDestroyed() {
    if (instance == this) instance = nullptr;
}

void CameraManager::CreateAudioListener() {
    rl::World& world = GetWorld();
    rl::SceneObject* holder = world.CreateObject("AudioListener");
    rl::AudioListener* own = holder->AddComponent<rl::AudioListener>();
    audioListener.Reset(own);
    // Exactly one listener: every other one in the scene goes, on inactive objects too (they would
    // compete once activated). Removed at the end of the frame, which is safe during a scene load.
    for (rl::SceneObject* obj : world.AllObjects())
        for (rl::AudioListener* other : obj->GetComponents<rl::AudioListener>())
            if (other != own) world.Destroy(other);
}

void CameraManager::AddCamerasToCameraList() {
    for (rl::Camera* camera : {startingGridCamera.Get(), playerCamera.Get(), cinematicCamera.Get()}) {
        if (!camera) continue;
        // The scene may already have listed a camera, so only missing ones are appended.
        bool listed = std::any_of(cameraList.begin(), cameraList.end(), [camera](const rl::Ref<rl::Camera>& c) { return c == camera; });
        if (!listed) cameraList.emplace_back(camera);
    }
}

void CameraManager::ActivateCamera(rl::Camera* camera) {
    // An absent camera changes nothing, not even the listener.
    if (!camera) return;
    // Leaves any extra view first, which also puts showIndex_ back to 0, so the next press of the
    // view button starts from the main camera.
    ShowExtra(0);
    for (const rl::Ref<rl::Camera>& entry : cameraList) {
        rl::Camera* c = entry.Get();
        if (!c) continue;
        // Only listed cameras are touched, which is why AddCamerasToCameraList has to have run: an
        // unlisted camera would not be enabled here, while the others would go dark.
        if (c == camera) {
            c->SetEnabled(true);
            SetAudioListerParent(&c->GetTransform());
        } else {
            c->SetEnabled(false);
        }
    }
}

void CameraManager::SetAudioListerParent(rl::Transform* t) {
    rl::AudioListener* listener = audioListener.Get();
    if (!listener || !t) return;
    rl::Transform& ears = listener->GetTransform();
    ears.SetParent(t, false);
    ears.SetLocalPosition({});
    ears.SetLocalRotation(rl::Quaternion::Identity());
}

void CameraManager::OnUpdate() {
    rl::Camera* minimap = minimapCamera.Get();
    if (!minimap || !RaceManager::instance) return;
    // Set each frame, so the map disappears as soon as the state leaves Racing. Without a
    // RaceManager its state is left alone.
    minimap->SetEnabled(RaceManager::instance->_raceState == RaceState::Racing);
}

void CameraManager::ShowExtra(int index) {
    showIndex_ = index;
    if (rl::Camera* orbit = orbitCamera.Get()) orbit->SetEnabled(index == 1);
    if (rl::SceneObject* rig = switcherRig.Get()) rig->SetActive(index == 2);
}

void CameraManager::CycleShowCameras() {
    // The main camera is noted only when leaving the main view. On later steps the main cameras
    // are already disabled, and the search would find none.
    if (showIndex_ == 0) {
        mainBeforeShow_.Reset();
        for (const rl::Ref<rl::Camera>& c : cameraList)
            if (c && c->Enabled()) mainBeforeShow_ = c;
    }
    int next = showIndex_;
    // Skip views the scene does not have.
    for (int tries = 0; tries < 3; ++tries) {
        // With a rig but no orbit camera, 0 goes to 1, which is skipped, and then to 2. With
        // neither, it runs 1, 2, 0, so three tries are enough to get back to the main view.
        next = (next + 1) % 3;
        if (next == 0 || (next == 1 && orbitCamera) || (next == 2 && switcherRig)) break;
    }
    if (next == 0) {
        // Called here as well as in ActivateCamera, because that is skipped when no main camera
        // was remembered.
        ShowExtra(0);
        if (rl::Camera* main = mainBeforeShow_.Get()) ActivateCamera(main);
        return;
    }
    for (const rl::Ref<rl::Camera>& c : cameraList)
        if (c) c->SetEnabled(false);
    ShowExtra(next);
    rl::Transform* ears = nullptr;
    if (next == 1 && orbitCamera) ears = &orbitCamera->GetTransform();
    if (next == 2 && switcherRig) ears = &switcherRig->transform;
    SetAudioListerParent(ears);
}

void CameraManager::SwicthBetweenReplayCameras() {
    rl::Camera* cinematic = cinematicCamera.Get();
    rl::Camera* player = playerCamera.Get();
    // Cinematic leads to the player camera, and further presses step through its viewpoints. After
    // the last one PlayerCamera itself hands back to the cinematic camera during playback, closing
    // the loop.
    if (cinematic && cinematic->Enabled()) {
        ActivatePlayerCamera();
        return;
    }
    if (player && player->Enabled())
        if (auto* follow = player->GetComponent<PlayerCamera>()) follow->SwitchCameras();
}

}  // namespace Pelotan
