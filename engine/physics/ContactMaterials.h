#pragma once

namespace rl {

// Makes Bullet combine touching colliders' friction and bounce the way their physics materials say.
void InstallContactMaterials();

}  // namespace rl
