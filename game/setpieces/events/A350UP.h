#pragma once
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/setpieces/events/SetPieceClock.h"

namespace Pelotan {

// The take-off airliner: rolls along its heading from its first frame; from timetakeoff it holds
// its nose up at angle and climbs along its own up axis; the gear goes at timedestroywheel and the
// aircraft model at timedestroyavion.
class A350UP : public rl::Component {
    RL_COMPONENT(A350UP)
public:
    float angle = 0;
    float speed = 0;
    float high = 0;
    rl::Ref<rl::SceneObject> wheele;
    rl::Ref<rl::SceneObject> a350;
    float timedestroywheel = 0;
    float timedestroyavion = 0;
    float timetakeoff = 0;

    static void Describe(rl::FieldTable<A350UP>& f);

    void OnUpdate() override;

private:
    SetPieceClock clock_;
};

}  // namespace Pelotan
