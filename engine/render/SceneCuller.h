#pragma once
#include <cstdint>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/render/DrawItem.h"

namespace rl {

class Camera;
class Light;
class World;

// What one camera sees: its draw calls sorted for drawing (opaque front to back by material, then
// transparent back to front) and the lights that reach them. Shared by the GL and the null
// renderer, so headless runs cull and notify exactly as windowed ones do.
struct CameraView {
    std::vector<DrawItem> opaque;
    std::vector<DrawItem> transparent;
    Light* sun = nullptr;
    std::vector<Light*> lights;  // point and spot lights, nearest first, within the pixel light budget
    std::vector<DrawItem> shadowCasters;  // within the shadow distance of the eye and reaching the shadow map
    Vector3 eye;
};

class SceneCuller {
public:
    // Fills view for camera; calls OnWillRenderObject of listeners on every visible object.
    static void Cull(World& world, Camera& camera, uint64_t frame, CameraView& view);
};

}  // namespace rl
