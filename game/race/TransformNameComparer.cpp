/*
 * Compares two scene objects by name alone, leaving the ordering rules to rl::CompareNames.
 */
#include "game/race/TransformNameComparer.h"

#include "engine/core/NameOrder.h"

namespace Pelotan {

int TransformNameComparer::Compare(const rl::SceneObject& x, const rl::SceneObject& y) const {
    return rl::CompareNames(x.Name(), y.Name());
}

}  // namespace Pelotan
