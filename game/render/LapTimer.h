#pragma once
#include <string>

#include "engine/core/Component.h"

namespace Pelotan {

// The lap times the in-bike dashboard shows; it finds this on the object tagged "LevelController".
class LapTimer : public rl::Component {
    RL_COMPONENT(LapTimer)
public:
    std::string bestTimeIncar;
    std::string currentTimeIncar;

    static void Describe(rl::FieldTable<LapTimer>& f);
};

}  // namespace Pelotan
