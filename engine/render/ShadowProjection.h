#pragma once
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"

namespace rl {

class Light;

// Where the sun's shadow map lies: a box around the near part of the view, shadowDistance across,
// held still in texel steps (of a map resolution texels wide) so shadows do not crawl. With a snap
// step the box moves only in steps of that many metres (and is grown by one step, so the near view
// stays covered): a map of still casters can then be kept while the eye moves within a step.
struct ShadowProjection {
    static Matrix4x4 LightViewProj(const Vector3& eye, const Vector3& viewForward, const Light& sun, float shadowDistance,
                                   int resolution, float snap = 0);
};

}  // namespace rl
