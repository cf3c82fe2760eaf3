#pragma once
#include "game/setpieces/events/TRAIN.h"

namespace Pelotan {

// The train that runs the other way: backwards along its own forward axis.
class TRAINREVERSE : public TRAIN {
    RL_COMPONENT(TRAINREVERSE)
public:
    static void Describe(rl::FieldTable<TRAINREVERSE>& f);

protected:
    float Direction() const override { return -1; }
};

}  // namespace Pelotan
