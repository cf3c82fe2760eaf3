#pragma once
#include "engine/core/World.h"

namespace Pelotan {

// Lays out the race HUD (every RaceUI panel, its rows and controls) on a 1280x720 reference canvas
// that shrinks to fit smaller windows. Returns the root, which carries the Canvas and the RaceUI.
class RaceHudLayout {
public:
    static constexpr int kTableRows = 8;
    static rl::SceneObject* Build(rl::World& world);
};

}  // namespace Pelotan
