#pragma once
#include "engine/core/Component.h"
#include "engine/core/Field.h"
#include "engine/core/Handle.h"

namespace Pelotan {

// A racer's marker for the minimap: high above the racer at a fixed world height (set from the
// racer's height on the first frame), turned only about the vertical axis with it.
class RacerPointer : public rl::Component {
    RL_COMPONENT(RacerPointer)
public:
    rl::Ref<rl::SceneObject> target;
    float height = 25;
    float wantedHeight = 0;

    static void Describe(rl::FieldTable<RacerPointer>& f);

    void OnFirstFrame() override;
    void OnUpdate() override;
};

}  // namespace Pelotan
