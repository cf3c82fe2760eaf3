/*
 * The first component to be created claims the shared slot and keeps its object across loads; a
 * later one destroys its own object.
 */
#include "game/setpieces/environment/DontDestroy.h"

#include "engine/core/World.h"

namespace Pelotan {

void DontDestroy::Describe(rl::FieldTable<DontDestroy>&) {}

void DontDestroy::OnCreate() {
    if (!instance) {
        instance = this;
        GetWorld().KeepAcrossLoads(&Object());
    } else if (instance.Get() != this) {
        GetWorld().Destroy(&Object());
    }
}

}  // namespace Pelotan
