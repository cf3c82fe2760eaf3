#pragma once
#include "engine/core/Component.h"
#include "engine/core/Field.h"
#include "engine/core/Handle.h"

namespace Pelotan {

class Statistics;

// Turns the scene's arrow (the object named "WaypointArrow") towards the route node the player is
// heading for, shown only while the race runs.
class WaypointArrow : public rl::Component {
    RL_COMPONENT(WaypointArrow)
public:
    rl::Ref<Statistics> _stats;
    rl::Ref<rl::SceneObject> waypointArrow;
    float rotateSpeed = 2;
    bool show = true;

    static void Describe(rl::FieldTable<WaypointArrow>& f);

    void OnFirstFrame() override;
    void OnUpdate() override;
};

}  // namespace Pelotan
