#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace Pelotan {

// The replay's trackside camera: stands at whichever trackside viewpoint is nearest the player's
// bike, watches it, and narrows its view as the bike comes close (60 degrees far away, 30 within
// 30 m). The viewpoints are the active descendants of CameraPositionsParent, in hierarchy order.
class CinematicCamera : public rl::Component {
    RL_COMPONENT(CinematicCamera)
public:
    rl::Ref<rl::SceneObject> target;
    rl::Ref<rl::SceneObject> CameraPositionsParent;
    std::vector<rl::Ref<rl::SceneObject>> cameraPositions;
    rl::Ref<rl::SceneObject> closestPosition;

    static void Describe(rl::FieldTable<CinematicCamera>& f);

    void OnFirstFrame() override;
    void OnUpdate() override;
    void OnLateUpdate() override;

    // The field of view the camera zooms towards with the target d metres away.
    static float WantedFieldOfView(float d);
};

}  // namespace Pelotan
