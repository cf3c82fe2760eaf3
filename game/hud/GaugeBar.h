#pragma once
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"

namespace Pelotan {

// Writes a fill into "_Progress" of the shared material of bar's renderer: every renderer using that
// material shows the same fill, and no material is copied.
void WriteBarProgress(const rl::Ref<rl::SceneObject>& bar, float progress);

}  // namespace Pelotan
