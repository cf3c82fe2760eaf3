#pragma once
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/render/Camera.h"

namespace Pelotan {

class controlHub;

// A chase camera that becomes a mouse-driven orbit camera while the primary mouse button is held,
// and the chase again the moment it is released. The chase leans a tenth as far as the bike and
// widens its view under throttle.
class camSwitcher : public rl::Component {
    RL_COMPONENT(camSwitcher)
public:
    rl::Ref<rl::Camera> backCamera;
    rl::Ref<rl::Camera> aroundCamera;
    rl::Ref<rl::SceneObject> cameraTarget;
    rl::Ref<rl::Camera> currentCamera;
    float dist = 3;
    float height = 1;
    float distance = 3;
    float xSpeed = 10, ySpeed = 10;
    float yMinLimit = -90, yMaxLimit = 90;
    float distanceMin = 2, distanceMax = 10;
    float x = 0, y = 0;
    float smoothTime = 0.2f;
    float xSmooth = 0, ySmooth = 0, xVelocity = 0, yVelocity = 0;
    float currentTargetAngle = 0;
    rl::Ref<rl::SceneObject> ctrlHub;
    rl::Ref<controlHub> outsideControls;

    static void Describe(rl::FieldTable<camSwitcher>& f);

    void OnFirstFrame() override;
    void OnLateUpdate() override;

    // The chase roll for a bike roll angle in [0, 360): a tenth of the lean; 0 and 180 keep the last.
    static float ChaseRoll(float z, float current);

private:
    void Show(rl::Camera* on, rl::Camera* off);
    void Orbit(rl::SceneObject& target);
    void Chase(rl::SceneObject& target);
};

}  // namespace Pelotan
