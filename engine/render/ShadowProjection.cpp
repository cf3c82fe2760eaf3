/*
 * Builds the sun's orthographic shadow matrix: a box centred half the shadow distance ahead of the
 * eye, turned into the sun's axes and moved in whole steps so texels keep their place in the
 * world.
 */
#include "engine/render/ShadowProjection.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Light.h"

namespace rl {

Matrix4x4 ShadowProjection::LightViewProj(const Vector3& eye, const Vector3& viewForward, const Light& sun,
                                          float shadowDistance, int resolution, float snap) {
    float reach = shadowDistance * 0.5f;
    Vector3 centre = eye + viewForward * reach;
    Matrix4x4 axes = Matrix4x4::Rotate(sun.GetTransform().Rotation().Inverse());
    Vector3 c = axes.MultiplyPoint3x4(centre);
    // Rounding shifts the centre, so the box grows by snap to make up for it. Reach 48, snap 16
    // and resolution 1024 give radius 64, texel 0.125 and a step of 128 texels.
    float radius = snap > 0 ? reach + snap : reach;
    float texel = 2 * radius / float(std::max(resolution, 1));
    // A coarse step is a whole number of texels, so shadows still do not crawl between steps.
    float step = snap > 0 ? std::max(1.0f, std::floor(snap / texel)) * texel : texel;
    c.x = std::floor(c.x / step) * step;
    c.y = std::floor(c.y / step) * step;
    if (snap > 0) c.z = std::floor(c.z / step) * step;
    // Starting 3 radii before the centre puts it in the middle of the 6-radius depth range.
    Matrix4x4 lightView = Matrix4x4::Translate({-c.x, -c.y, -(c.z - radius * 3)}) * axes;
    return Matrix4x4::Ortho(-radius, radius, -radius, radius, 0.0f, radius * 6) * lightView;
}

}  // namespace rl
