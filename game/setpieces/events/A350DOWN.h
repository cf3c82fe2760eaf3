#pragma once
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/setpieces/events/SetPieceClock.h"

namespace Pelotan {

// The landing airliner: from its first frame it holds its nose at angle with the gear up and flies
// along its pitched heading; the gear comes down at timedestroywheel and the aircraft model goes at
// timedestroyavion. (high is kept for the template files; the approach does not use it.)
class A350DOWN : public rl::Component {
    RL_COMPONENT(A350DOWN)
public:
    float angle = 0;
    float speed = 0;
    float high = 0;
    rl::Ref<rl::SceneObject> wheele;
    rl::Ref<rl::SceneObject> a350;
    float timedestroywheel = 0;
    float timedestroyavion = 0;

    static void Describe(rl::FieldTable<A350DOWN>& f);

    void OnFirstFrame() override;
    void OnUpdate() override;

private:
    SetPieceClock clock_;
    bool gearShown_ = false;
};

}  // namespace Pelotan
