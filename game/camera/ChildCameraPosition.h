#pragma once
#include "engine/core/Component.h"
#include "game/camera/CameraMode.h"

namespace Pelotan {

// Marks a viewpoint on a bike (a child object: its position, pitch and yaw place the camera).
class ChildCameraPosition : public rl::Component {
    RL_COMPONENT(ChildCameraPosition)
public:
    CameraMode mode = CameraMode::Fixed;

    static void Describe(rl::FieldTable<ChildCameraPosition>& f) { f.Add("mode", &ChildCameraPosition::mode); }

    void OnEnable() override { mode = CameraMode::Fixed; }
};

}  // namespace Pelotan
