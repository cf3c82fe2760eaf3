/*
 * Advances an angle each late update and places the camera on a circle around the target, which
 * OnUpdate finds by tag if none is set.
 */
#include "game/camera/OrbitAroundCamera.h"

#include "engine/core/World.h"
#include "engine/math/Quaternion.h"

namespace Pelotan {

void OrbitAroundCamera::Describe(rl::FieldTable<OrbitAroundCamera>& f) {
    f.Add("target", &OrbitAroundCamera::target)
        .Add("distance", &OrbitAroundCamera::distance)
        .Add("height", &OrbitAroundCamera::height)
        .Add("rotateSpeed", &OrbitAroundCamera::rotateSpeed)
        .Add("x", &OrbitAroundCamera::x);
}

void OrbitAroundCamera::OnUpdate() {
    if (!target)
        if (rl::SceneObject* player = GetWorld().FindWithTag("Player")) target.Reset(player);
}

void OrbitAroundCamera::OnLateUpdate() {
    rl::SceneObject* bike = target.Get();
    if (!bike) return;
    x += rotateSpeed * GetTime().unscaledDelta;
    const rl::Quaternion r = rl::Quaternion::AngleAxis(x, rl::Vector3::Up());
    rl::Transform& cam = GetTransform();
    const rl::Vector3 at = bike->transform.Position();
    // At x = 0 the default offset is (0, 1, -7) from the bike; at 180 it is (0, 1, 7). LookAt then
    // adds the tilt towards the bike.
    cam.SetPositionAndRotation(at + r * rl::Vector3{0, height, -distance}, r);
    cam.LookAt(at);
}

}  // namespace Pelotan
