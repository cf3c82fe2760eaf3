#include "game/GameComponents.h"

#include "engine/core/ComponentRegistry.h"

namespace Pelotan {

// The one list of game component types known to scene and template files.
void RegisterGameComponents() {
    [[maybe_unused]] rl::ComponentRegistry& r = rl::ComponentRegistry::Instance();
}

}  // namespace Pelotan
