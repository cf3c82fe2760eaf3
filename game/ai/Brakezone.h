#pragma once
#include "engine/core/Component.h"

namespace Pelotan {

// Marks a trigger volume where opponents hold their speed down to targetSpeed (km/h).
class Brakezone : public rl::Component {
    RL_COMPONENT(Brakezone)
public:
    float targetSpeed = 50;

    static void Describe(rl::FieldTable<Brakezone>& f);
};

}  // namespace Pelotan
