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
    void CreateAudioListener();

private:
    void ActivateCamera(rl::Camera* camera);
};

}  // namespace Pelotan
