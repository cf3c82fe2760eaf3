/*
 * Moves the menu camera on a sphere around its target. Input changes the goal angles velX and velY
 * and the goal distance newDistance, while x, y and distance ease towards them, so the view glides
 * on after a drag ends. OnUpdate() decides whether a drag is turning the view; OnLateUpdate()
 * reads that decision, applies the input and places the camera.
 */
#include "game/menu/MenuCamera.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"

namespace Pelotan {

void MenuCamera::Describe(rl::FieldTable<MenuCamera>& f) {
    f.Add("target", &MenuCamera::target)
        .Add("zoomMultiplier", &MenuCamera::zoomMultiplier)
        .Add("xSpeed", &MenuCamera::xSpeed)
        .Add("ySpeed", &MenuCamera::ySpeed)
        .Add("yMinLimit", &MenuCamera::yMinLimit)
        .Add("yMaxLimit", &MenuCamera::yMaxLimit)
        .Add("distanceMin", &MenuCamera::distanceMin)
        .Add("distanceMax", &MenuCamera::distanceMax)
        .Add("distance", &MenuCamera::distance)
        .Add("padSpeed", &MenuCamera::padSpeed);
}

void MenuCamera::OnFirstFrame() {
    canOrbit = true;
    newDistance = distance;
    SetValues(-4, 18);
    allowTouchOrbit = true;
}

void MenuCamera::SetValues(float xVal, float yVal) {
    velX = xVal;
    velY = yVal;
}

// One turn is added or taken off before clamping, which is enough for angles within two turns:
// -370 becomes -10, and limits of -20 and 80 leave it there.
float MenuCamera::ClampAngle(float angle, float min, float max) {
    if (angle < -360) angle += 360;
    if (angle > 360) angle -= 360;
    return std::clamp(angle, min, max);
}

void MenuCamera::OnUpdate() {
    rl::Input* input = rl::Input::Of(GetWorld());
    const int touches = input ? input->TouchCount() : 0;
    // A touch screen orbits with one finger; without fingers the mouse's second button does.
    if (allowTouchOrbit && touches > 0) orbit = touches == 1;
    else orbit = input && input->HasAxis("Fire2") && input->GetButton("Fire2");
    // velX is a goal angle in degrees, not a speed; this small step in every frame is the slow
    // drift, with or without input.
    velX += 0.1f;
}

void MenuCamera::OnLateUpdate() {
    rl::SceneObject* t = target.Get();
    if (!t) return;
    rl::Input* input = rl::Input::Of(GetWorld());
    const float dt = GetTime().DeltaTime();
    if (input && canOrbit && orbit) {
        if (allowTouchOrbit && input->TouchCount() == 1) {
            touch = input->GetTouch(0);
            if (touch.phase == rl::TouchPhase::Moved) {
                velX += touch.deltaPosition.x * xSpeed * 0.02f;
                velY -= touch.deltaPosition.y * ySpeed * 0.02f;
            }
        } else {
            velX += input->GetAxis("Mouse X") * xSpeed * 0.02f;
            velY -= input->GetAxis("Mouse Y") * ySpeed * 0.02f;
        }
    }
    // The pad's right stick turns the view at a steady rate (frame-rate independent).
    if (input && input->HasAxis("RightAnalogHorizontal")) {
        velX += input->GetAxis("RightAnalogHorizontal") * padSpeed * dt;
        velY += input->GetAxis("RightAnalogVertical") * padSpeed * dt;
    }
    y = rl::Mathf::Lerp(y, velY, dt);
    x = rl::Mathf::Lerp(x, velX, dt);
    y = ClampAngle(y, yMinLimit, yMaxLimit);
    // The goal is clamped as well as the angle; otherwise a long drag would pile up beyond the
    // limit and have to be undone before the view moved back.
    velY = ClampAngle(velY, yMinLimit, yMaxLimit);
    newDistance = std::clamp(newDistance, distanceMin, distanceMax);
    if (input && input->HasAxis("Mouse ScrollWheel")) newDistance -= input->GetAxis("Mouse ScrollWheel") * zoomMultiplier;
    distance = rl::Mathf::Lerp(distance, newDistance, dt);
    rl::Quaternion rotation = rl::Quaternion::Euler(y, x, 0);
    GetTransform().SetRotation(rotation);
    // Stepping back along the rotated forward axis keeps the target in the centre of the view.
    GetTransform().SetPosition(t->transform.Position() + rotation * rl::Vector3{0, 0, -distance});
}

}  // namespace Pelotan
