#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Field.h"
#include "engine/core/Handle.h"
#include "engine/render/Material.h"

namespace Pelotan {

// A shader-driven speed bar: the shared material's "_Progress" is full at 180 km/h.
class SpeedBar : public rl::Component {
    RL_COMPONENT(SpeedBar)
public:
    float speedOnValue = 0;
    std::shared_ptr<rl::Material> speedBarMat;
    rl::Ref<rl::SceneObject> speedBar;

    static void Describe(rl::FieldTable<SpeedBar>& f);

    void OnUpdate() override;
};

}  // namespace Pelotan
