#pragma once
#include <cstdint>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/render/DrawItem.h"

namespace rl {

class Camera;
class Light;
class World;

// What the sun's shadow map covers: a box `distance` across, `resolution` texels wide (0: no
// shadows), and the smallest caster worth drawing into it (its box's diagonal, world units).
struct ShadowReach {
    float distance = 0;
    int resolution = 0;
    float minCasterSize = 0;
    // Steps in metres the map moves by (0: texel steps); see ShadowProjection. With steps, casters
    // are picked by the map's box alone, so the set stays the same while the box stays put.
    float snap = 0;
    // As the current quality level sets it.
    static ShadowReach FromQuality();
};

// What one camera sees: its draw calls sorted for drawing (opaque front to back by material, then
// transparent back to front) and the lights that reach them. Shared by the GL and the null
// renderer, so headless runs cull and notify exactly as windowed ones do.
struct CameraView {
    std::vector<DrawItem> opaque;
    std::vector<DrawItem> transparent;
    Light* sun = nullptr;
    // Point and spot lights that can reach the view, nearest and brightest first, at most
    // kMaxLights; the first pixelLights of them (the quality's budget) are lit per pixel, the
    // others per vertex.
    std::vector<Light*> lights;
    int pixelLights = 0;
    static constexpr int kMaxLights = 24;
    std::vector<DrawItem> shadowCasters;  // within the shadow distance of the eye and reaching the shadow map
    ShadowReach shadowReach;
    Matrix4x4 lightViewProj;  // the shadow map's projection (when there is a sun casting shadows)
    Vector3 eye;
};

class SceneCuller {
public:
    // Fills view for camera; calls OnWillRenderObject of listeners on every visible object. Shadow
    // casters are picked for the renderer's shadow map (by default the quality level's).
    static void Cull(World& world, Camera& camera, uint64_t frame, CameraView& view,
                     const ShadowReach& reach = ShadowReach::FromQuality());
    // Only the part game code hears of: the drawables of objects that carry a render listener are
    // tested as Cull tests them, marked visible and their listeners called (listener order).
    static void NotifyListeners(World& world, Camera& camera, uint64_t frame);
};

}  // namespace rl
