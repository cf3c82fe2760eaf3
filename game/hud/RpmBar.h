#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Field.h"
#include "engine/core/Handle.h"
#include "engine/render/Material.h"

namespace Pelotan {

// A shader-driven engine-speed bar: the shared material's "_Progress" is the engine speed over 12000 rpm.
class RpmBar : public rl::Component {
    RL_COMPONENT(RpmBar)
public:
    float rpmOnValue = 0;
    std::shared_ptr<rl::Material> rpmBarMat;
    rl::Ref<rl::SceneObject> rpmBar;

    static void Describe(rl::FieldTable<RpmBar>& f);

    void OnUpdate() override;
};

}  // namespace Pelotan
