#pragma once
#include "engine/core/Component.h"

namespace Pelotan {

// Keeps its object once across scene loads: the first copy survives, any later copy removes itself.
class DontDestroy : public rl::Component {
    RL_COMPONENT(DontDestroy)
public:
    static inline rl::Ref<DontDestroy> instance;

    static void Describe(rl::FieldTable<DontDestroy>& f);
    void OnCreate() override;
};

}  // namespace Pelotan
