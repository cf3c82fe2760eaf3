#pragma once
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace rl {

// One solid of a body: volume, centre and orientation in the body's frame, and its inertia with unit
// density about its own centre in its own frame.
struct MassPiece {
    float volume = 0;
    Vector3 center;
    Quaternion rotation;
    Vector3 unitInertia;
};

// Centre of the mass shared by volume (the origin without volume).
Vector3 CenterOfVolume(const std::vector<MassPiece>& pieces);
// Principal inertia about `about` for `mass` shared by volume (parallel-axis rule for each piece),
// and the rotation of the principal frame. Without volume: a unit cube's inertia.
void InertiaAbout(const std::vector<MassPiece>& pieces, float mass, const Vector3& about, Vector3& principal, Quaternion& rotation);

}  // namespace rl
