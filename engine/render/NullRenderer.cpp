#include "engine/render/NullRenderer.h"

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Drawable.h"
#include "engine/render/Light.h"
#include "engine/render/Mesh.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SceneCuller.h"

namespace rl {

void NullRenderer::RenderFrame(World& world) {
    stats_ = {};
    ++frame_;
    Drawable::SetRenderedFrame(frame_);
    std::vector<Camera*> cameras = Camera::AllCameras(world);
    std::stable_partition(cameras.begin(), cameras.end(), [](Camera* c) { return c->targetTexture != nullptr; });
    for (Camera* c : cameras) Visit(world, *c);
}

void NullRenderer::RenderCamera(World& world, Camera& camera) { Visit(world, camera); }

void NullRenderer::Visit(World& world, Camera& camera) {
    Camera* previous = Camera::Current();
    Camera::SetCurrent(&camera);
    CameraView view;
    SceneCuller::Cull(world, camera, frame_, view);
    ++stats_.cameras;
    // Count what the GL renderer would issue: shadow casters, the sky, every visible item.
    if (view.sun && view.sun->shadows != LightShadows::None && QualitySettings::Current().shadowResolution > 0) {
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
