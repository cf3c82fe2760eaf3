#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/render/Renderer.h"
#include "engine/render/SceneCuller.h"

namespace rl {

class ShaderLibrary;
class ShaderProgram;
class Material;
class Mesh;
struct DrawItem;

// Draws the world with OpenGL 3.3 into the current context's window: the sun's shadow map,
// render-texture cameras, screen cameras (into a multisampled image resolved into the window, or
// straight into the window without multisampling), then overlays.
// Lighting is done in linear space and written back gamma-encoded.
class GlRenderer : public Renderer {
public:
    // Needs a current GL 3.3 context; Ready() tells whether every shader compiled.
    GlRenderer();
    ~GlRenderer() override;

    bool Ready() const;
    // Mesa's CPU rasterisers, by the GL_RENDERER string: there the renderer trades multisampling and
    // shadow softness for frame rate.
    static bool IsSoftwareRenderer(const std::string& glRenderer);
    void RenderFrame(World& world) override;
    void RenderCamera(World& world, Camera& camera) override;
    bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) override;
    bool HasGpu() const override { return true; }

private:
    struct Target;
    struct ShadowMap;
    void DrawCamera(World& world, Camera& camera);
    void DrawShadows(const CameraView& view);
    // The shadow map this renderer draws (the quality level's, smaller on software GL).
    ShadowReach Reach() const;
    void DrawSky(World& world, Camera& camera, const CameraView& view);
    void DrawItems(World& world, const CameraView& view, const std::vector<DrawItem>& items, bool transparent, const Camera& camera);
    void SetSceneUniforms(World& world, ShaderProgram& p, const CameraView& view, const Camera& camera);
    void SetMaterialUniforms(ShaderProgram& p, const Material& m);
    void EnsureScreenTarget(int width, int height, int samples);
    void DrawOverlays(int width, int height);
    // The mesh an item is drawn with: on software GL the coarse twin of a built-in round shape.
    Mesh& DrawnMesh(const DrawItem& d) const;

    static constexpr int kSoftwareShadowResolution = 1024;
    static constexpr float kSoftwareShadowDistance = 80.0f;
    static constexpr uint64_t kStatsFrame = 100;
    bool software_ = false;
    std::unique_ptr<ShaderLibrary> shaders_;
    std::unique_ptr<Target> screen_;
    std::unique_ptr<ShadowMap> shadow_;
    uint32_t skyVao_ = 0;
    uint64_t frame_ = 0;
    bool shadowValid_ = false;
    Matrix4x4 lightViewProj_;
    int boundWidth_ = 0, boundHeight_ = 0;
    int viewport_[4] = {0, 0, 0, 0};
};

}  // namespace rl
