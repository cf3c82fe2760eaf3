// The four ways the player camera follows the bike; all run in the late update.
#include <algorithm>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Physics.h"
#include "game/camera/PlayerCamera.h"

namespace Pelotan {

namespace {

// How far the chase camera keeps above the ground under it.
constexpr float kGroundClearance = 0.4f;
// How far above the camera (or the bike's aim point, if higher) the downward probe starts.
constexpr float kProbeAbove = 3.0f;

}  // namespace

void PlayerCamera::ChaseCamera() {
    rl::Transform& cam = GetTransform();
    const rl::Transform& bike = target->transform;
    const float dt = GetTime().DeltaTime();
    const float bikeYaw = bike.Rotation().EulerY();
    const rl::Vector3 bikePosition = bike.Position();

    wantedHeight = bikePosition.y + height;
    currentHeight = cam.Position().y;
    currentRotationAngle = cam.Rotation().EulerY();

    if (!lookLeft && !lookRight && !lookBack) wantedRotationAngle = bikeYaw;
    currentRotationAngle = rl::Mathf::LerpAngle(currentRotationAngle, wantedRotationAngle, rotationDamping * dt);
    currentHeight = rl::Mathf::Lerp(currentHeight, wantedHeight, heightDamping * dt);

    rl::Rigidbody* body = rigid.Get();
    const rl::Vector3 velocity = body ? body->Velocity() : rl::Vector3{};
    float wantedDistance = distance;
    if (distanceBasedOnVelocity) wantedDistance += velocity.Magnitude() * distanceMultiplier;
    currentDistance = rl::Mathf::Lerp(currentDistance, wantedDistance, distanceZoomSpeed * dt);

    currentRotation = rl::Quaternion::Euler(0, currentRotationAngle, 0);
    velocityDir = bike.InverseTransformDirection(velocity);

    // A new look request takes effect from the next frame.
    if (lookLeft) wantedRotationAngle = bikeYaw - 90;
    if (lookRight) wantedRotationAngle = bikeYaw + 90;
    if (lookBack) wantedRotationAngle = bikeYaw + 180;

    wantedPosition = rl::Vector3{bikePosition.x, currentHeight, bikePosition.z} - (currentRotation * rl::Vector3::Forward()) * currentDistance;
    KeepAboveGround(wantedPosition);
    cam.SetPosition(wantedPosition);
    cam.LookAt(bikePosition + rl::Vector3::Up() * lookAtHeight);
}

void PlayerCamera::KeepAboveGround(rl::Vector3& position) const {
    // Down from above both the camera and the bike's aim point, so that a crest between the camera
    // and the sky is found even when the camera has already sunk into it.
    const rl::Transform& bike = target->transform;
    const float top = std::max(position.y, bike.Position().y + lookAtHeight) + kProbeAbove;
    const rl::Vector3 origin{position.x, top, position.z};
    const float reach = top - position.y + kGroundClearance;
    // The bike itself (and anything riding on it) is not ground, nor are other racers (bodies).
    rl::RaycastHit hit;
    if (rl::Physics::RaycastStatic(bike, origin, rl::Vector3::Down(), hit, reach, rl::Physics::DefaultRaycastLayers,
                                   rl::QueryTriggerInteraction::Ignore))
        position.y = std::max(position.y, hit.point.y + kGroundClearance);
}

void PlayerCamera::FixedCamera() {
    rl::SceneObject* viewpoint = CurrentViewpoint();
    if (!viewpoint) return;
    const rl::Vector3 angles = viewpoint->transform.EulerAngles();
    GetTransform().SetPositionAndRotation(viewpoint->transform.Position(), rl::Quaternion::Euler(angles.x, angles.y, 0));
    const bool first = index == 0;
    Show(speedDisplay, !first);
    Show(miniCam1, !first);
    Show(miniCam2, first);
}

void PlayerCamera::FirstPersonCamera() {
    const float dt = GetTime().DeltaTime();
    if (allowOrbit) {
        x += orbitX * xSpeed * dt;
        y -= orbitY * ySpeed * dt;
    }
    if (orbitX != 0 || orbitY != 0) {
        autoSnapTimer = 0;
    } else {
        autoSnapTimer += dt;
        if (autoSnapTimer >= 1 && autoSnapRotation) {
            x = rl::Mathf::Lerp(x, 0, dt * 2.5f);
            y = rl::Mathf::Lerp(y, 0, dt * 2.5f);
        }
    }
    y = ClampAngle(y, yMinLimit, yMaxLimit);
    x = ClampAngle(x, xMinLimit, xMaxLimit);
    rl::SceneObject* viewpoint = CurrentViewpoint();
    if (!viewpoint) return;
    GetTransform().SetPositionAndRotation(viewpoint->transform.Position(), viewpoint->transform.Rotation() * rl::Quaternion::Euler(y, x, 0));
}

void PlayerCamera::FollowCamera() {
    const float dt = GetTime().DeltaTime();
    rl::Input* input = rl::Input::Of(GetWorld());
    if (input && input->GetMouseButton(0)) {
        x2 += input->GetAxis("Mouse X") * xSpeed2;
        y2 -= input->GetAxis("Mouse Y") * ySpeed2;
        y2 = rl::Mathf::Clamp(y2, yMinLimit2, yMaxLimit2);
    }
    xSmooth = rl::Mathf::SmoothDamp(xSmooth, x2, xVelocity, smoothTime, dt);
    ySmooth = rl::Mathf::SmoothDamp(ySmooth, y2, yVelocity, smoothTime, dt);
    const float scroll = input ? input->GetAxis("Mouse ScrollWheel") : 0.0f;
    distance = rl::Mathf::Clamp(distance + scroll * distance, distanceMin, distanceMax);

    rl::Transform& cam = GetTransform();
    const rl::Quaternion rotation = rl::Quaternion::Euler(ySmooth, xSmooth, 0);
    cam.SetLocalRotation(rotation);
    cam.SetPosition(target->transform.Position() + rotation * rl::Vector3{0, 0, -distance});
}

}  // namespace Pelotan
