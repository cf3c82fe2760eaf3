#include "engine/EngineComponents.h"

#include "engine/core/ComponentRegistry.h"

namespace rl {

// The one list of engine component types known to scene and template files.
void RegisterEngineComponents() {
    [[maybe_unused]] ComponentRegistry& r = ComponentRegistry::Instance();
}

}  // namespace rl
