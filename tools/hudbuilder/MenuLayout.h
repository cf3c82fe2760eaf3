#pragma once
#include <string>

#include "engine/core/World.h"

namespace Pelotan {

// A minimal start menu: the title, a "Race" button loading firstTrack, and "Quit".
class MenuLayout {
public:
    static rl::SceneObject* Build(rl::World& world, const std::string& firstTrack);
};

}  // namespace Pelotan
