#pragma once
#include "engine/core/World.h"

namespace trackbuilder {

// The scene's surface list (what each ground material does to a tyre), the tyre particle templates
// it names and the one skid-mark renderer.
void AddSurfaceObjects(rl::World& world);

}  // namespace trackbuilder
