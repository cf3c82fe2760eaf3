/*
 * Collects the viewpoints once on the first frame, then in each late update jumps to the nearest
 * one, turns to the target and eases the zoom. OnUpdate looks for the tagged player as long as
 * there is no target. Until both a target and a viewpoint exist, the camera stays where it is.
 */
#include "game/camera/CinematicCamera.h"

#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"

namespace Pelotan {

void CinematicCamera::Describe(rl::FieldTable<CinematicCamera>& f) {
    f.Add("target", &CinematicCamera::target)
        .Add("CameraPositionsParent", &CinematicCamera::CameraPositionsParent)
        .Add("cameraPositions", &CinematicCamera::cameraPositions)
        .Add("closestPosition", &CinematicCamera::closestPosition);
}

void CinematicCamera::OnFirstFrame() {
    rl::SceneObject* parent = CameraPositionsParent.Get();
    if (!parent) return;
    // The lambda receives itself as self so that it can recurse. Skipping an inactive child skips
    // its whole subtree.
    auto walk = [this](auto&& self, rl::SceneObject& o) -> void {
        for (rl::Transform* c : o.transform.Children()) {
            rl::SceneObject& child = c->Object();
            if (!child.ActiveInHierarchy()) continue;
            cameraPositions.emplace_back(&child);
            self(self, child);
        }
    };
    walk(walk, *parent);
}

void CinematicCamera::OnUpdate() {
    if (!target)
        if (rl::SceneObject* player = GetWorld().FindWithTag("Player")) target.Reset(player);
}

// At 60 m the factor is 30 / 60 = 0.5, giving 45 degrees; at 120 m it is 0.25, giving 52.5. The
// test on d avoids dividing by zero.
float CinematicCamera::WantedFieldOfView(float d) { return rl::Mathf::Lerp(60, 30, d > 0 ? 30 / d : 1); }

void CinematicCamera::OnLateUpdate() {
    rl::SceneObject* bike = target.Get();
    if (!bike || cameraPositions.empty()) return;
    const rl::Vector3 at = bike->transform.Position();
    rl::SceneObject* best = nullptr;
    float bestDistance = 0;
    for (const rl::Ref<rl::SceneObject>& p : cameraPositions) {
        rl::SceneObject* viewpoint = p.Get();
        if (!viewpoint) continue;
        // Squared distances rank the same as real ones and save a square root per viewpoint.
        float d = (viewpoint->transform.Position() - at).SqrMagnitude();
        if (!best || d < bestDistance) {  // the first of equals wins
            best = viewpoint;
            bestDistance = d;
        }
    }
    if (!best) return;
    closestPosition.Reset(best);
    rl::Transform& cam = GetTransform();
    cam.SetPosition(best->transform.Position());
    cam.LookAt(at);
    if (auto* camera = GetComponent<rl::Camera>()) {
        const float d = (cam.Position() - at).Magnitude();
        // Covers only a fraction of the gap per frame: from 60 towards 30 with a delta of 0.02 s
        // gives 59.4.
        camera->fieldOfView = rl::Mathf::Lerp(camera->fieldOfView, WantedFieldOfView(d), GetTime().unscaledDelta);
    }
}

}  // namespace Pelotan
