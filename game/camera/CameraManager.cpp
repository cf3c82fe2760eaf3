#include "game/camera/CameraManager.h"

#include <algorithm>

#include "engine/core/World.h"
#include "game/camera/PlayerCamera.h"
#include "game/race/RaceManager.h"

namespace Pelotan {

CameraManager* CameraManager::instance = nullptr;

void CameraManager::Describe(rl::FieldTable<CameraManager>& f) {
    f.Add("cameraList", &CameraManager::cameraList)
        .Add("startingGridCamera", &CameraManager::startingGridCamera)
        .Add("playerCamera", &CameraManager::playerCamera)
        .Add("cinematicCamera", &CameraManager::cinematicCamera)
        .Add("minimapCamera", &CameraManager::minimapCamera);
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
        bool listed = std::any_of(cameraList.begin(), cameraList.end(), [camera](const rl::Ref<rl::Camera>& c) { return c == camera; });
        if (!listed) cameraList.emplace_back(camera);
    }
}

void CameraManager::ActivateCamera(rl::Camera* camera) {
    // An absent camera changes nothing, not even the listener.
    if (!camera) return;
    for (const rl::Ref<rl::Camera>& entry : cameraList) {
        rl::Camera* c = entry.Get();
        if (!c) continue;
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
    minimap->SetEnabled(RaceManager::instance->_raceState == RaceState::Racing);
}

void CameraManager::SwicthBetweenReplayCameras() {
    rl::Camera* cinematic = cinematicCamera.Get();
    rl::Camera* player = playerCamera.Get();
    if (cinematic && cinematic->Enabled()) {
        ActivatePlayerCamera();
        return;
    }
    if (player && player->Enabled())
        if (auto* follow = player->GetComponent<PlayerCamera>()) follow->SwitchCameras();
}

}  // namespace Pelotan
