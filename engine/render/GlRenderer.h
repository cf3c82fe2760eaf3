#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/math/Bounds.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneCuller.h"
#include "engine/render/StillCasters.h"

namespace rl {

class ShaderLibrary;
class ShaderProgram;
class Material;
class Mesh;
class GlShadowMap;
class Light;
struct DrawItem;

// Draws the world with OpenGL 3.3 into the current context's window: the sun's shadow map,
// render-texture cameras, screen cameras (into a multisampled or reduced-size image resolved and
// scaled into the window, or straight into the window without either), then overlays at full size.
// Still shadow casters are drawn once into a kept map per camera; only moving ones every frame.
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
    // OpenGL drawn on the CPU (llvmpipe, softpipe).
    bool Software() const { return software_; }
    // The render scale such a renderer starts at unless the player chose one: a quarter of the
    // pixels, where most of the frame is shading them.
    static constexpr float kSoftwareRenderScale = 0.5f;
    // Whether any of these point or spot lights (within its range, and a spot within its cone)
    // reaches some of the box.
    static bool ReachedByLights(const Bounds& b, const std::vector<Light*>& lights);
    // The box spans less than kVertexLitPoolFraction of the smallest light's range: lighting it per
    // vertex keeps the light's pool.
    static bool SmallBesideLightPools(const Bounds& b, std::span<Light* const> lights);
    // Every one of these lamps is at most kFaintLampFraction as bright as the sun (false without a
    // sun): lit per vertex on matte ground, their pools are not missed.
    static bool FaintBesideSun(const Light* sun, std::span<Light* const> lights);
    // The lights of viewLights that reach box b, at most kMaxItemLights: first those of the first
    // pixelSlots (lit per pixel), then the others (lit per vertex: street lamps over the road when
    // the headlights hold the per-pixel slots). Returns how many of out are lit per pixel.
    static int LightsForItem(const Bounds& b, const std::vector<Light*>& viewLights, int pixelSlots, std::vector<Light*>& out);
    // The shader's light arrays.
    static constexpr int kMaxItemLights = 8;

private:
    struct Target;
    // A camera's map of still casters and what it shows.
    struct KeptShadow {
        std::unique_ptr<GlShadowMap> map;
        uint64_t signature = 0;
        uint64_t lastUsed = 0;
    };
    void DrawCamera(World& world, Camera& camera);
    void DrawShadows(const CameraView& view, const Camera& camera);
    void DrawCasters(const std::vector<const DrawItem*>& casters);
    static Bounds ItemBounds(const DrawItem& d);
    // With timePhases: waits for the GPU and returns the time in ms; otherwise 0.
    double PhaseMark() const;
    // The shadow map this renderer draws (the quality level's, smaller on software GL).
    ShadowReach Reach() const;
    void DrawSky(World& world, Camera& camera, const CameraView& view);
    void DrawItems(World& world, const CameraView& view, const std::vector<DrawItem>& items, bool transparent, const Camera& camera);
    void SetSceneUniforms(World& world, ShaderProgram& p, const CameraView& view, const Camera& camera);
    void SetMaterialUniforms(ShaderProgram& p, const Material& m);
    void SetLightUniforms(ShaderProgram& p, const std::vector<Light*>& lights, int perPixel);
    void EnsureScreenTarget(int width, int height, int samples, float scale);
    void PresentScreenTarget(int width, int height);
    void DrawOverlays(int width, int height);
    // Counts a draw call; on software GL hands the draws so far to the rasteriser every kSoftwareFlushDraws.
    void Drew();
    // The mesh an item is drawn with: on software GL the coarse twin of a built-in round shape.
    Mesh& DrawnMesh(const DrawItem& d) const;

    // Fewer draws per part (16) measured slower than 64, none at all slowest.
    static constexpr int kSoftwareFlushDraws = 64;
    static constexpr int kSoftwareShadowResolution = 1024;
    static constexpr float kSoftwareShadowDistance = 80.0f;
    static constexpr uint64_t kStatsFrame = 100;
    // The shadow map moves in steps of its reach / this.
    static constexpr float kShadowSnapFraction = 16.0f;
    // Moving casters smaller than this (their box's diagonal, metres) cast no shadow.
    static constexpr float kMinMovingCasterSize = 0.45f;
    // Items farther than this (metres along the view) whose box spans less than kMinDrawnPixels on
    // screen are skipped: far bikes' spokes and bolts.
    static constexpr float kTinyCheckDistance = 10.0f;
    static constexpr float kMinDrawnPixels = 1.5f;
    // Glossier surfaces keep per-pixel highlights on software GL.
    static constexpr float kVertexLitMaxGlossiness = 0.5f;
    static constexpr float kVertexLitPoolFraction = 0.2f;
    // Lamps at most this fraction of the sun's intensity (a tail lamp by day) are faint beside it.
    static constexpr float kFaintLampFraction = 0.5f;
    // Squared-exponential fog's density x draw distance at least this: a quarter of a surface shows there.
    static constexpr float kFogLeftAtDrawDistance = 1.15f;
    bool software_ = false;
    std::unique_ptr<ShaderLibrary> shaders_;
    std::unique_ptr<Target> screen_;
    std::unique_ptr<GlShadowMap> shadow_;  // still map + moving casters, when some move
    std::unordered_map<const Camera*, KeptShadow> kept_;
    StillCasters still_;
    uint32_t shadowTexture_ = 0;  // what this camera's materials sample
    uint32_t skyVao_ = 0;
    uint64_t frame_ = 0;
    int sinceFlush_ = 0;
    bool shadowValid_ = false;
    Matrix4x4 lightViewProj_;
    int boundWidth_ = 0, boundHeight_ = 0;
    int viewport_[4] = {0, 0, 0, 0};
};

}  // namespace rl
