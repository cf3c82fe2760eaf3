#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Rigidbody.h"
#include "game/camera/CameraMode.h"

namespace Pelotan {

// The player camera: follows the player's bike in chase, fixed, first-person or follow (mouse orbit)
// mode, and cycles through the viewpoints mounted on the bike. It moves in the late update, after
// the bike's interpolated pose for the frame is known.
class PlayerCamera : public rl::Component {
    RL_COMPONENT(PlayerCamera)
public:
    CameraMode cameraMode = CameraMode::Chase;
    rl::Ref<rl::Rigidbody> rigid;
    rl::Ref<rl::SceneObject> target;
    rl::Ref<rl::SceneObject> speedDisplay;
    rl::Ref<rl::SceneObject> miniCam1;
    rl::Ref<rl::SceneObject> miniCam2;

    // Chase.
    float distance = 5;
    float height = 1.5f;
    float lookAtHeight = 0.5f;
    float heightDamping = 5;
    float rotationDamping = 2.5f;
    float distanceZoomSpeed = 5;
    float distanceMultiplier = 0.05f;
    bool distanceBasedOnVelocity = true;
    float currentDistance = 0;
    float wantedRotationAngle = 0;
    float wantedHeight = 0;
    float currentRotationAngle = 45;
    float currentHeight = 0;
    rl::Quaternion currentRotation = rl::Quaternion::Identity();
    rl::Vector3 wantedPosition;
    rl::Vector3 velocityDir;
    bool lookLeft = false;
    bool lookRight = false;
    bool lookBack = false;

    // First person.
    float xSpeed = 100;
    float ySpeed = 100;
    float yMinLimit = -20;
    float yMaxLimit = 30;
    float xMinLimit = -60;
    float xMaxLimit = 60;
    float x = 0;
    float y = 0;
    bool allowOrbit = true;
    bool autoSnapRotation = true;

    // Follow (mouse orbit).
    float xSpeed2 = 10;
    float ySpeed2 = 10;
    float yMinLimit2 = -90;
    float yMaxLimit2 = 90;
    float distanceMin = 2;
    float distanceMax = 10;
    float x2 = 0;
    float y2 = 0;
    float smoothTime = 0.2f;
    float xSmooth = 0;
    float ySmooth = 0;
    float xVelocity = 0;
    float yVelocity = 0;

    float orbitX = 0;
    float orbitY = 0;
    float autoSnapTimer = 0;
    std::vector<rl::Ref<rl::SceneObject>> fixedCamPosition;
    int index = -1;

    static void Describe(rl::FieldTable<PlayerCamera>& f);

    void OnFirstFrame() override;
    void OnUpdate() override;
    void OnLateUpdate() override;

    // Next viewpoint (chase -> viewpoint 0 -> ... -> chase).
    void SwitchCameras();
    void CycleCameraPositions();
    void GetFixedCameraPositions();
    void GetCameraInput();
    void ChaseCamera();
    void FixedCamera();
    void FirstPersonCamera();
    void FollowCamera();

    // One correction below -360 or above 360, then clamped to [min, max].
    static float ClampAngle(float angle, float min, float max);

private:
    // The viewpoint at index, or none (with one warning) when the index names no live viewpoint.
    rl::SceneObject* CurrentViewpoint();
    // Lifts the camera out of the ground under it (crests, banks).
    void KeepAboveGround(rl::Vector3& position) const;
    static void Show(const rl::Ref<rl::SceneObject>& obj, bool visible);

    bool badViewpointLogged_ = false;
};

}  // namespace Pelotan
