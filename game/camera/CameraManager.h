#pragma once
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/core/Component.h"
#include "engine/render/Camera.h"

namespace Pelotan {

// The track scene's camera rig: one of the three main cameras renders at a time, and the scene's
// single audio listener rides on whichever that is.
class CameraManager : public rl::Component {
    RL_COMPONENT(CameraManager)
public:
    static CameraManager* instance;

    std::vector<rl::Ref<rl::Camera>> cameraList;
    rl::Ref<rl::AudioListener> audioListener;
    rl::Ref<rl::Camera> startingGridCamera;
    rl::Ref<rl::Camera> playerCamera;
    rl::Ref<rl::Camera> cinematicCamera;
    rl::Ref<rl::Camera> minimapCamera;
    // Extra views the view button cycles through over the main camera: the slowly orbiting showcase
    // camera, then the chase rig that orbits with the mouse (camSwitcher); both optional.
    rl::Ref<rl::Camera> orbitCamera;
    rl::Ref<rl::SceneObject> switcherRig;

    static void Describe(rl::FieldTable<CameraManager>& f);

    void OnCreate() override;
    void OnUpdate() override;
    void OnDestroyed() override;

    void ActivateStartingGridCamera() { ActivateCamera(startingGridCamera.Get()); }
    void ActivatePlayerCamera() { ActivateCamera(playerCamera.Get()); }
    void ActivateCinematicCamera() { ActivateCamera(cinematicCamera.Get()); }
    // The camera button of the replay screen.
    void SwicthBetweenReplayCameras();
    // Puts the listener on t at zero local position and rotation.
    void SetAudioListerParent(rl::Transform* t);
    void AddCamerasToCameraList();
    // Main camera -> orbit camera -> switcher rig -> the main camera that was showing.
    void CycleShowCameras();
    // 0: the main camera; 1: the orbit camera; 2: the switcher rig.
    int ShowCameraIndex() const { return showIndex_; }
    void CreateAudioListener();

private:
    void ActivateCamera(rl::Camera* camera);
    void ShowExtra(int index);
    int showIndex_ = 0;
    rl::Ref<rl::Camera> mainBeforeShow_;
};

}  // namespace Pelotan
