#pragma once
#include "engine/core/Component.h"

namespace Pelotan {

// Orders route nodes by name in the text order names are shown in ("1", "10", "2").
struct TransformNameComparer {
    // Negative, zero or positive as x's name sorts before, with or after y's.
    int Compare(const rl::SceneObject& x, const rl::SceneObject& y) const;
    bool operator()(const rl::SceneObject* x, const rl::SceneObject* y) const { return Compare(*x, *y) < 0; }
};

}  // namespace Pelotan
