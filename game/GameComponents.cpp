#include "game/GameComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "game/vehicle/controlHub.h"

namespace Pelotan {

// The one list of game component types known to scene and template files.
void RegisterGameComponents() {
    rl::ComponentRegistry& r = rl::ComponentRegistry::Instance();
    r.Add<controlHub>("controlHub");
}

}  // namespace Pelotan
