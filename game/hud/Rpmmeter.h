#pragma once
#include "engine/core/Component.h"
#include "engine/core/Field.h"
#include "engine/core/Handle.h"

namespace Pelotan {

// An engine-speed needle: turned clockwise about its local z axis by ratio degrees per 100 rpm; a negative engine speed leaves it where it was.
class Rpmmeter : public rl::Component {
    RL_COMPONENT(Rpmmeter)
public:
    rl::Ref<rl::SceneObject> needle;
    float ratio = 1;  // degrees per 100 rpm

    static void Describe(rl::FieldTable<Rpmmeter>& f);

    void OnUpdate() override;
};

}  // namespace Pelotan
