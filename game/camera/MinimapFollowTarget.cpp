/*
 * Finds the tagged player in OnUpdate if no target is set, then copies the bike's heading and
 * ground position to the camera in OnLateUpdate, each only if its flag is on.
 */
#include "game/camera/MinimapFollowTarget.h"

#include "engine/core/World.h"

namespace Pelotan {

void MinimapFollowTarget::Describe(rl::FieldTable<MinimapFollowTarget>& f) {
    f.Add("target", &MinimapFollowTarget::target)
        .Add("height", &MinimapFollowTarget::height)
        .Add("followPosition", &MinimapFollowTarget::followPosition)
        .Add("followRotation", &MinimapFollowTarget::followRotation);
}

void MinimapFollowTarget::OnUpdate() {
    if (!target)
        if (rl::SceneObject* player = GetWorld().FindWithTag("Player")) target.Reset(player);
}

void MinimapFollowTarget::OnLateUpdate() {
    rl::SceneObject* bike = target.Get();
    if (!bike) return;
    rl::Transform& cam = GetTransform();
    if (followRotation) {
        // Only the yaw is replaced, so the camera keeps its own downward tilt.
        rl::Vector3 angles = cam.EulerAngles();
        angles.y = bike->transform.EulerAngles().y;
        cam.SetRotation(rl::Quaternion::Euler(angles));
    }
    if (followPosition) {
        const rl::Vector3 p = bike->transform.Position();
        // height is a world coordinate, not a clearance above the bike.
        cam.SetPosition({p.x, height, p.z});
    }
}

}  // namespace Pelotan
