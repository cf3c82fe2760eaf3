#pragma once
#include "engine/core/Component.h"
#include "engine/core/Field.h"
#include "engine/core/Handle.h"

namespace Pelotan {

// A speed needle: turned clockwise about its local z axis by ratio degrees per km/h; a negative speed leaves it where it was.
class KphMphMeter : public rl::Component {
    RL_COMPONENT(KphMphMeter)
public:
    rl::Ref<rl::SceneObject> needle;
    float ratio = 1;  // degrees per km/h

    static void Describe(rl::FieldTable<KphMphMeter>& f);

    void OnUpdate() override;
};

}  // namespace Pelotan
