/*
 * Runs two cameras from one late update: while mouse button 0 is held the orbit camera is shown
 * and steered by the mouse, otherwise the chase camera trails the target. Show swaps the pair
 * first, then Orbit or Chase moves the one now in use. Orbit keeps its angles and distance in
 * fields, so a new hold resumes where the last one ended. Chase reads its last yaw, height and
 * field of view back from the camera itself, so moving that camera elsewhere also changes where
 * its easing starts.
 */
#include "game/camera/camSwitcher.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Rigidbody.h"
#include "game/vehicle/controlHub.h"

namespace Pelotan {

void camSwitcher::Describe(rl::FieldTable<camSwitcher>& f) {
    f.Add("backCamera", &camSwitcher::backCamera)
        .Add("aroundCamera", &camSwitcher::aroundCamera)
        .Add("cameraTarget", &camSwitcher::cameraTarget)
        .Add("currentCamera", &camSwitcher::currentCamera)
        .Add("dist", &camSwitcher::dist)
        .Add("height", &camSwitcher::height)
        .Add("distance", &camSwitcher::distance)
        .Add("xSpeed", &camSwitcher::xSpeed)
        .Add("ySpeed", &camSwitcher::ySpeed)
        .Add("yMinLimit", &camSwitcher::yMinLimit)
        .Add("yMaxLimit", &camSwitcher::yMaxLimit)
        .Add("distanceMin", &camSwitcher::distanceMin)
        .Add("distanceMax", &camSwitcher::distanceMax)
        .Add("x", &camSwitcher::x)
        .Add("y", &camSwitcher::y)
        .Add("smoothTime", &camSwitcher::smoothTime)
        .Add("xSmooth", &camSwitcher::xSmooth)
        .Add("ySmooth", &camSwitcher::ySmooth)
        .Add("xVelocity", &camSwitcher::xVelocity)
        .Add("yVelocity", &camSwitcher::yVelocity)
        .Add("currentTargetAngle", &camSwitcher::currentTargetAngle)
        .Add("ctrlHub", &camSwitcher::ctrlHub)
        .Add("outsideControls", &camSwitcher::outsideControls);
}

void camSwitcher::OnFirstFrame() {
    rl::World& world = GetWorld();
    ctrlHub.Reset(world.FindByName("gameScenario"));
    cameraTarget.Reset(world.FindWithTag("Player"));
    // Without a "gameScenario" object the throttle comes from the bike's own hub.
    rl::SceneObject* hubObject = ctrlHub ? ctrlHub.Get() : cameraTarget.Get();
    outsideControls.Reset(hubObject ? hubObject->GetComponent<controlHub>() : nullptr);
    Show(backCamera.Get(), aroundCamera.Get());
    currentCamera = backCamera;
    // Physics must not turn the object this component sits on, because the rotation is written by
    // script.
    if (auto* body = GetComponent<rl::Rigidbody>()) body->constraints = rl::RigidbodyConstraints::FreezeRotation();
    // Seeds the roll that ChaseRoll falls back on when the bike's angle is exactly 0 or 180.
    if (rl::SceneObject* t = cameraTarget.Get()) currentTargetAngle = t->transform.EulerAngles().z;
}

// Either camera may be null. The object that holds this component is neither activated nor
// deactivated, only its camera is toggled, so the switcher does not turn itself off along with a
// camera.
void camSwitcher::Show(rl::Camera* on, rl::Camera* off) {
    if (off) {
        off->SetEnabled(false);
        if (&off->Object() != &Object()) off->Object().SetActive(false);
    }
    if (on) {
        if (&on->Object() != &Object()) on->Object().SetActive(true);
        on->SetEnabled(true);
    }
}

float camSwitcher::ChaseRoll(float z, float current) {
    // Angles past 180 are leans to the other side: 20 gives 2, while 340 gives (360 - 340) / -10 =
    // -2.
    if (z > 0 && z < 180) return z / 10;
    if (z > 180) return (360 - z) / -10;
    return current;
}

void camSwitcher::OnLateUpdate() {
    // A restart or a respawn may bring a new player's bike.
    if (!cameraTarget) cameraTarget.Reset(GetWorld().FindWithTag("Player"));
    rl::SceneObject* target = cameraTarget.Get();
    rl::Input* input = rl::Input::Of(GetWorld());
    // With no input service this is false, so the chase camera runs.
    const bool orbit = input && input->GetMouseButton(0);
    if (orbit) {
        Show(aroundCamera.Get(), backCamera.Get());
        currentCamera = aroundCamera;
        // Without a target the cameras still swap, but the shown one stays where it is.
        if (target) Orbit(*target);
    } else {
        Show(backCamera.Get(), aroundCamera.Get());
        currentCamera = backCamera;
        if (target) Chase(*target);
    }
}

void camSwitcher::Orbit(rl::SceneObject& target) {
    rl::Camera* camera = aroundCamera.Get();
    rl::Input* input = rl::Input::Of(GetWorld());
    if (!camera || !input) return;
    const float dt = GetTime().unscaledDelta;
    x += input->GetAxis("Mouse X") * xSpeed;
    // Only y is limited; x may grow without bound, so the camera can circle the target repeatedly.
    y = rl::Mathf::Clamp(y - input->GetAxis("Mouse Y") * ySpeed, yMinLimit, yMaxLimit);
    // The smoothed angles trail x and y. SmoothDamp keeps its speed in xVelocity and yVelocity,
    // which must survive between frames.
    xSmooth = rl::Mathf::SmoothDamp(xSmooth, x, xVelocity, smoothTime, dt);
    ySmooth = rl::Mathf::SmoothDamp(ySmooth, y, yVelocity, smoothTime, dt);
    // The scroll step grows with the distance: an axis value of 0.1 at distance 4 moves 0.4.
    distance = rl::Mathf::Clamp(distance + input->GetAxis("Mouse ScrollWheel") * distance, distanceMin, distanceMax);
    rl::Transform& t = camera->GetTransform();
    t.SetLocalRotation(rl::Quaternion::Euler(ySmooth, xSmooth, 0));
    t.SetPosition(target.transform.Position() + t.LocalRotation() * rl::Vector3{0, 0, -distance});
}

void camSwitcher::Chase(rl::SceneObject& target) {
    rl::Camera* camera = backCamera.Get();
    if (!camera) return;
    const float dt = GetTime().DeltaTime();
    float fov = camera->fieldOfView;
    // Full throttle (Vertical 1) adds 20 degrees a second and the pull towards 60 below takes back
    // 10, so the view widens by 10 a second up to about 85.
    if (controlHub* hub = outsideControls.Get()) fov += hub->Vertical * 20 * dt;
    fov = rl::Mathf::Clamp(fov, 50.0f, 85.0f);
    if (fov < 60) fov += 10 * dt;
    else if (fov > 60) fov -= 10 * dt;
    camera->fieldOfView = fov;

    rl::Transform& t = camera->GetTransform();
    const rl::Vector3 at = target.transform.Position();
    const rl::Vector3 angles = target.transform.EulerAngles();
    // LerpAngle turns the shorter way, so going from 350 to 10 passes through 0 and does not swing
    // back through 180.
    const float yaw = rl::Mathf::LerpAngle(t.EulerAngles().y, angles.y, 3 * dt);
    const float h = rl::Mathf::Lerp(t.Position().y, at.y + height, 2 * dt);
    rl::Vector3 p = at - rl::Quaternion::Euler(0, yaw, 0) * rl::Vector3::Forward() * dist;
    // Height is eased apart from yaw, so it replaces the y that the offset from the target
    // produced.
    p.y = h;
    currentTargetAngle = ChaseRoll(angles.z, currentTargetAngle);
    // The pitch follows from the height setting: the default height of 1 gives 10 degrees.
    t.SetPositionAndRotation(p, rl::Quaternion::Euler(height * 10, yaw, currentTargetAngle));
}

}  // namespace Pelotan
