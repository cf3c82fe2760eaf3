/*
 * Walks a world's cameras without drawing, to keep visibility marks, callbacks and statistics
 * going. RenderFrame clears the statistics, publishes a new frame number through Drawable and
 * passes the cameras to Visit. Visit makes its camera current, then either culls and counts or, in
 * Listeners mode, only notifies listeners, and restores the previous camera on both paths.
 */
#include "engine/render/NullRenderer.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Drawable.h"
#include "engine/render/Light.h"
#include "engine/render/Mesh.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RenderListener.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SceneCuller.h"
#include "engine/render/Texture.h"

namespace rl {

NullRenderer::NullRenderer(Detail detail) : detail_(detail) {
    if (detail_ == Detail::Listeners) {
        Texture::DeferDecoding(true);
        RenderAssets::DeferMeshReading(true);
    }
}

NullRenderer::~NullRenderer() {
    // The switches are static, not per renderer, so only the mode that turned them on turns them
    // off.
    if (detail_ == Detail::Listeners) {
        Texture::DeferDecoding(false);
        RenderAssets::DeferMeshReading(false);
    }
}

void NullRenderer::RenderFrame(World& world) {
    stats_ = {};
    // Frame numbers go on from whichever renderer drew last, so no older mark reads as current.
    frame_ = std::max(frame_, Drawable::RenderedFrame()) + 1;
    // With frame_ at 3 and another renderer's last frame at 7, this frame is 8. It is set before
    // the listener check, so marks go stale even when the frame returns early.
    Drawable::SetRenderedFrame(frame_);
    if (detail_ == Detail::Listeners && !world.AnyOfType<RenderListener>()) return;
    std::vector<Camera*> cameras = Camera::AllCameras(world);
    // Cameras with a target texture go first; each group keeps the order AllCameras gave.
    std::stable_partition(cameras.begin(), cameras.end(), [](Camera* c) { return c->targetTexture != nullptr; });
    for (Camera* c : cameras) Visit(world, *c);
}

// Reuses the current frame number and adds to the statistics of the last RenderFrame.
void NullRenderer::RenderCamera(World& world, Camera& camera) { Visit(world, camera); }

void NullRenderer::Visit(World& world, Camera& camera) {
    Camera* previous = Camera::Current();
    Camera::SetCurrent(&camera);
    if (detail_ == Detail::Listeners) {
        SceneCuller::NotifyListeners(world, camera, frame_);
        ++stats_.cameras;
        Camera::SetCurrent(previous);
        return;
    }
    CameraView view;
    SceneCuller::Cull(world, camera, frame_, view);
    ++stats_.cameras;
    // Count what the GL renderer would issue: shadow casters, the sky, every visible item.
    if (view.sun && view.sun->shadows != LightShadows::None && QualitySettings::Current().shadowResolution > 0) {
        // Casters add draw calls but no triangles.
        stats_.shadowCasters += int(view.shadowCasters.size());
        stats_.drawCalls += int(view.shadowCasters.size());
    }
    if (camera.clearFlags == CameraClearFlags::Skybox && (camera.skyMaterial || RenderSettings::Of(world).skybox)) ++stats_.drawCalls;
    for (auto* list : {&view.opaque, &view.transparent}) {
        for (const DrawItem& d : *list) {
            ++stats_.drawCalls;
            ++stats_.visibleRenderers;
            stats_.triangles += int(d.mesh->Range(d.subMesh, d.chunk).indexCount / 3);
        }
    }
    Camera::SetCurrent(previous);
}

}  // namespace rl
