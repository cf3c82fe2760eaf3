#include "engine/render/GlRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Drawable.h"
#include "engine/render/Frustum.h"
#include "engine/render/GlContext.h"
#include "engine/render/GlShadowMap.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/PrimitiveMeshes.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Screen.h"
#include "engine/render/ShaderLibrary.h"
#include "engine/render/Texture.h"

namespace rl {

namespace {

// Same gamma-2 decoding as the shaders.
Vector3 Linear(const Color& c, float k = 1) { return {c.r * c.r * k, c.g * c.g * k, c.b * c.b * k}; }

bool RendersInSoftware() {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return GlRenderer::IsSoftwareRenderer(name ? name : "");
}

}  // namespace

namespace {

// Whether a point or spot light (within its range, and a spot within its cone) reaches some of the box.
bool Reaches(const Bounds& b, const Light& l) {
    Vector3 p = l.GetTransform().Position();
    Vector3 nearest{std::clamp(p.x, b.center.x - b.extents.x, b.center.x + b.extents.x),
                    std::clamp(p.y, b.center.y - b.extents.y, b.center.y + b.extents.y),
                    std::clamp(p.z, b.center.z - b.extents.z, b.center.z + b.extents.z)};
    if ((nearest - p).SqrMagnitude() >= l.range * l.range) return false;
    if (l.type != LightType::Spot) return true;
    // A spot light lights its cone only: the box's sphere must come within the cone's half angle.
    const Vector3 toCentre = b.center - p;
    const float dist = toCentre.Magnitude(), radius = b.extents.Magnitude();
    if (dist <= radius) return true;
    const float off = std::acos(std::clamp(Vector3::Dot(toCentre / dist, l.GetTransform().Forward()), -1.0f, 1.0f));
    const float halfAngle = std::clamp(l.spotAngle, 1.0f, 179.0f) * 0.5f * 3.14159265f / 180.0f;
    return off - std::asin(radius / dist) < halfAngle;
}

}  // namespace

bool GlRenderer::ReachedByLights(const Bounds& b, const std::vector<Light*>& lights) {
    for (const Light* l : lights)
        if (Reaches(b, *l)) return true;
    return false;
}

bool GlRenderer::SmallBesideLightPools(const Bounds& b, std::span<Light* const> lights) {
    float smallest = 1e30f;
    for (const Light* l : lights) smallest = std::min(smallest, l->range);
    return b.extents.Magnitude() * 2 < kVertexLitPoolFraction * smallest;
}

bool GlRenderer::FaintBesideSun(const Light* sun, std::span<Light* const> lights) {
    if (!sun || sun->intensity <= 0) return false;
    for (const Light* l : lights)
        if (l->intensity > kFaintLampFraction * sun->intensity) return false;
    return true;
}

int GlRenderer::LightsForItem(const Bounds& b, const std::vector<Light*>& viewLights, int pixelSlots, std::vector<Light*>& out) {
    out.clear();
    const size_t slots = size_t(std::clamp(pixelSlots, 0, int(viewLights.size())));
    int perPixel = 0;
    for (size_t i = 0; i < viewLights.size() && int(out.size()) < kMaxItemLights; ++i) {
        if (!Reaches(b, *viewLights[i])) continue;
        out.push_back(viewLights[i]);
        if (i < slots) ++perPixel;
    }
    return perPixel;
}

Bounds GlRenderer::ItemBounds(const DrawItem& d) {
    if (d.chunk >= 0 && d.mesh && size_t(d.chunk) < d.mesh->Chunks().size()) return d.mesh->Chunks()[size_t(d.chunk)].bounds.Transformed(d.model);
    return d.owner ? d.owner->WorldBounds() : Bounds{};
}

bool GlRenderer::IsSoftwareRenderer(const std::string& glRenderer) {
    return glRenderer.find("llvmpipe") != std::string::npos || glRenderer.find("softpipe") != std::string::npos;
}

// The screen image when it is multisampled or drawn at a reduced size; resolved and scaled into the
// window at the end of the frame.
struct GlRenderer::Target {
    GLuint fbo = 0, color = 0, depth = 0;
    GLuint resolveFbo = 0, resolveColor = 0;  // multisampled and reduced: resolved here, then scaled
    int width = 0, height = 0, samples = 0;   // the drawn size
    int windowWidth = 0, windowHeight = 0;
    void Release() {
        if (!GlContext::Alive()) return;
        if (fbo) glDeleteFramebuffers(1, &fbo);
        if (resolveFbo) glDeleteFramebuffers(1, &resolveFbo);
        GLuint buffers[3] = {color, depth, resolveColor};
        for (GLuint b : buffers)
            if (b) glDeleteRenderbuffers(1, &b);
        fbo = color = depth = resolveFbo = resolveColor = 0;
    }
    ~Target() { Release(); }
};

GlRenderer::GlRenderer()
    : software_(RendersInSoftware()),
      shaders_(std::make_unique<ShaderLibrary>(software_ ? 1 : 4)),
      screen_(std::make_unique<Target>()),
      shadow_(std::make_unique<GlShadowMap>()) {
    if (software_) {
        // Every sample is shaded on the CPU there: multisampling alone halves the frame rate.
        static bool told = false;
        if (!told)
            Log::Info(Str("OpenGL draws in software (", reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
                          "): multisampling is off, shadows reach ", kSoftwareShadowDistance, " m at most, from a map at most ",
                          kSoftwareShadowResolution, " texels wide with one filtered sample, and round built-in shapes have 12 sides"));
        told = true;
    }
    glGenVertexArrays(1, &skyVao_);
    // Meshes without vertex colours read white.
    glVertexAttrib4f(3, 1, 1, 1, 1);
    if (!shaders_->AllValid()) Log::Error("The renderer's shaders did not build; the screen will stay empty");
}

GlRenderer::~GlRenderer() {
    if (GlContext::Alive() && skyVao_) glDeleteVertexArrays(1, &skyVao_);
}

bool GlRenderer::Ready() const { return shaders_->AllValid(); }

void GlRenderer::EnsureScreenTarget(int width, int height, int samples, float scale) {
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    samples = std::clamp(samples, 0, int(maxSamples));
    const int drawnWidth = std::max(1, int(std::lround(float(width) * scale)));
    const int drawnHeight = std::max(1, int(std::lround(float(height) * scale)));
    const bool reduced = drawnWidth != width || drawnHeight != height;
    Target& t = *screen_;
    if (t.windowWidth == width && t.windowHeight == height && t.width == drawnWidth && t.height == drawnHeight &&
        t.samples == samples && (t.fbo || (samples == 0 && !reduced)))
        return;
    t.Release();
    t.windowWidth = width, t.windowHeight = height;
    t.width = drawnWidth, t.height = drawnHeight, t.samples = samples;
    // Without multisampling at full size the window's own buffers serve: no copy at the end of the frame.
    if (samples == 0 && !reduced) return;
    auto storage = [&](GLuint& buffer, GLenum format) {
        glGenRenderbuffers(1, &buffer);
        glBindRenderbuffer(GL_RENDERBUFFER, buffer);
        if (samples > 0) glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, drawnWidth, drawnHeight);
        else glRenderbufferStorage(GL_RENDERBUFFER, format, drawnWidth, drawnHeight);
    };
    storage(t.color, GL_RGBA8);
    storage(t.depth, GL_DEPTH24_STENCIL8);
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete && samples > 0 && reduced) {
        // A multisampled image resolves only at its own size; the scaling is a second copy.
        glGenRenderbuffers(1, &t.resolveColor);
        glBindRenderbuffer(GL_RENDERBUFFER, t.resolveColor);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, drawnWidth, drawnHeight);
        glGenFramebuffers(1, &t.resolveFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, t.resolveFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.resolveColor);
        complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    if (!complete) {
        Log::Error(Str("The ", drawnWidth, "x", drawnHeight, " screen image with ", samples,
                       " samples could not be made; drawing straight to the window at full size"));
        t.Release();
        t.width = width, t.height = height;
    }
}

void GlRenderer::PresentScreenTarget(int width, int height) {
    const Target& t = *screen_;
    if (!t.fbo) return;
    double start = PhaseMark();
    glDisable(GL_SCISSOR_TEST);
    GLuint read = t.fbo;
    if (t.resolveFbo) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, t.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, t.resolveFbo);
        glBlitFramebuffer(0, 0, t.width, t.height, 0, 0, t.width, t.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        read = t.resolveFbo;
    }
    const bool scaled = t.width != width || t.height != height;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, read);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // On Low the reduced image is only repeated, not filtered: a third less work on a CPU rasteriser.
    const bool filtered = scaled && QualitySettings::Level() != QualityLevel::Low;
    glBlitFramebuffer(0, 0, t.width, t.height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, filtered ? GL_LINEAR : GL_NEAREST);
    stats_.upscaleMs += PhaseMark() - start;
}

double GlRenderer::PhaseMark() const {
    if (!timePhases) return 0;
    glFinish();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void GlRenderer::RenderFrame(World& world) {
    stats_ = {};
    ++frame_;
    Drawable::SetRenderedFrame(frame_);
    int w = Screen::Width(), h = Screen::Height();
    EnsureScreenTarget(w, h, software_ ? 0 : QualitySettings::EffectiveMsaa(), QualitySettings::RenderScale());

    glBindFramebuffer(GL_FRAMEBUFFER, screen_->fbo);
    glViewport(0, 0, w, h);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // Cameras drawing into textures go first, so screen cameras show this frame's images.
    std::vector<Camera*> cameras = Camera::AllCameras(world);
    std::stable_partition(cameras.begin(), cameras.end(), [](Camera* c) { return c->targetTexture != nullptr; });
    for (Camera* c : cameras) DrawCamera(world, *c);

    PresentScreenTarget(w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    double overlays = PhaseMark();
    DrawOverlays(w, h);
    stats_.overlayMs += PhaseMark() - overlays;
    // Kept shadow maps of cameras gone for a while are let go.
    for (auto it = kept_.begin(); it != kept_.end();)
        it = frame_ - it->second.lastUsed > StillCasters::kForgetFrames ? kept_.erase(it) : std::next(it);
    // One sample of what a settled frame costs, for reading frame rates.
    if (frame_ == kStatsFrame)
        Log::Info(Str("Frame ", frame_, ": ", stats_.drawCalls, " draw calls, ", stats_.triangles, " triangles in view, ",
                      stats_.shadowCasters, " shadow casters (", stats_.shadowCastersRedrawn, " drawn this frame), ",
                      stats_.cameras, " cameras, ", stats_.tinySkipped, " items under ", kMinDrawnPixels, " pixels left out"));
}

void GlRenderer::DrawOverlays(int width, int height) {
    if (overlays_.empty()) return;
    auto overlays = overlays_;
    for (auto& o : overlays) {
        // Each overlay starts from the same state, whatever the previous one left.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width, height);
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        glDisable(GL_SCISSOR_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        o.fn(width, height);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void GlRenderer::RenderCamera(World& world, Camera& camera) {
    // Drawn on demand, possibly from inside another camera's culling: keep that camera's state.
    GLint fbo = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &fbo);
    bool hadShadow = shadowValid_;
    Matrix4x4 lvp = lightViewProj_;
    uint32_t shadowTexture = shadowTexture_;
    int viewport[4] = {viewport_[0], viewport_[1], viewport_[2], viewport_[3]};
    DrawCamera(world, camera);
    shadowValid_ = hadShadow;
    lightViewProj_ = lvp;
    shadowTexture_ = shadowTexture;
    std::copy_n(viewport, 4, viewport_);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(fbo));
}

void GlRenderer::DrawCamera(World& world, Camera& camera) {
    Camera* previous = Camera::Current();
    Camera::SetCurrent(&camera);
    CameraView view;
    SceneCuller::Cull(world, camera, frame_, view, camera.renderShadows ? Reach() : ShadowReach{});
    ++stats_.cameras;

    double shadowStart = PhaseMark();
    if (camera.renderShadows) DrawShadows(view, camera);
    else shadowValid_ = false;
    stats_.shadowMs += PhaseMark() - shadowStart;

    GLuint fbo = screen_->fbo;
    if (camera.targetTexture) {
        fbo = camera.targetTexture->Framebuffer();
        if (!fbo) {
            Camera::SetCurrent(previous);
            return;
        }
    }
    Camera::PixelRect r = camera.GetPixelRect();
    if (!camera.targetTexture && screen_->windowWidth > 0 && screen_->width != screen_->windowWidth) {
        // The screen image is drawn smaller than the window: the same part of it, scaled.
        const float sx = float(screen_->width) / float(screen_->windowWidth);
        const float sy = float(screen_->height) / float(screen_->windowHeight);
        int x1 = int(std::lround(float(r.x + r.width) * sx)), y1 = int(std::lround(float(r.y + r.height) * sy));
        r.x = int(std::lround(float(r.x) * sx)), r.y = int(std::lround(float(r.y) * sy));
        r.width = x1 - r.x, r.height = y1 - r.y;
    }
    if (r.width <= 0 || r.height <= 0) {
        Camera::SetCurrent(previous);
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(r.x, r.y, r.width, r.height);
    viewport_[0] = r.x, viewport_[1] = r.y, viewport_[2] = r.width, viewport_[3] = r.height;
    glEnable(GL_SCISSOR_TEST);
    {
        // Only the part anyone looks at is cleared and shaded (a texel of margin against rounding).
        const ViewportRect& seen = camera.seenPart;
        const int x0 = std::clamp(r.x + int(std::floor(seen.x * float(r.width))) - 1, r.x, r.x + r.width);
        const int y0 = std::clamp(r.y + int(std::floor(seen.y * float(r.height))) - 1, r.y, r.y + r.height);
        const int x1 = std::clamp(r.x + int(std::ceil((seen.x + seen.width) * float(r.width))) + 1, x0, r.x + r.width);
        const int y1 = std::clamp(r.y + int(std::ceil((seen.y + seen.height) * float(r.height))) + 1, y0, r.y + r.height);
        glScissor(x0, y0, x1 - x0, y1 - y0);
    }
    glDepthMask(GL_TRUE);
    GLbitfield clear = 0;
    if (camera.clearFlags == CameraClearFlags::Skybox || camera.clearFlags == CameraClearFlags::SolidColor) {
        const Color& c = camera.backgroundColor;
        glClearColor(c.r, c.g, c.b, c.a);
        clear |= GL_COLOR_BUFFER_BIT;
    }
    if (camera.clearFlags != CameraClearFlags::Nothing) clear |= GL_DEPTH_BUFFER_BIT;
    if (clear) glClear(clear);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(invertCulling ? GL_CCW : GL_CW);
    glDisable(GL_BLEND);
    double opaqueStart = PhaseMark();
    DrawItems(world, view, view.opaque, false, camera);
    // The sky after the opaque world, at the far plane behind the depth test: only the pixels it
    // shows are shaded.
    if (camera.clearFlags == CameraClearFlags::Skybox) DrawSky(world, camera, view);
    double transparentStart = PhaseMark();
    stats_.opaqueMs += transparentStart - opaqueStart;
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    DrawItems(world, view, view.transparent, true, camera);
    stats_.transparentMs += PhaseMark() - transparentStart;
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    Camera::SetCurrent(previous);
}

ShadowReach GlRenderer::Reach() const {
    ShadowReach reach = ShadowReach::FromQuality();
    if (reach.resolution <= 0) return reach;
    // The map moves in steps, so the still casters' part of it can be kept between steps.
    reach.snap = reach.distance / kShadowSnapFraction;
    if (!software_) return reach;
    // Every shadow texel is filled on the CPU there: a smaller, nearer map, and no casters under two
    // texels wide (they leave at most a faint dot).
    reach.resolution = std::min(reach.resolution, kSoftwareShadowResolution);
    reach.distance = std::min(reach.distance, kSoftwareShadowDistance);
    reach.minCasterSize = 2 * reach.distance / float(reach.resolution);
    reach.snap = reach.distance / kShadowSnapFraction;
    return reach;
}

void GlRenderer::DrawShadows(const CameraView& view, const Camera& camera) {
    shadowValid_ = false;
    Light* sun = view.sun;
    if (!sun || sun->shadows == LightShadows::None || view.shadowReach.resolution <= 0 || view.shadowCasters.empty()) return;
    lightViewProj_ = view.lightViewProj;
    const int size = view.shadowReach.resolution;
    std::vector<const DrawItem*> still, moving;
    still_.Split(view.shadowCasters, frame_, still, moving);
    // Small moving parts (spokes, levers, clamps, fingers) leave shadows inside their bike's and
    // rider's: they are left out of the map, which is redrawn for them every frame.
    moving.erase(std::remove_if(moving.begin(), moving.end(),
                                [](const DrawItem* d) { return ItemBounds(*d).extents.Magnitude() * 2 < kMinMovingCasterSize; }),
                 moving.end());
    stats_.shadowCasters += int(view.shadowCasters.size());

    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    ShaderProgram& p = shaders_->ShadowDepth();
    p.Use();
    p.SetMatrix("uLightViewProj", lightViewProj_);

    KeptShadow& kept = kept_[&camera];
    kept.lastUsed = frame_;
    if (!kept.map) kept.map = std::make_unique<GlShadowMap>();
    if (!still.empty()) {
        const uint64_t signature = StillCasters::Signature(still, lightViewProj_) ^ uint64_t(size);
        if (kept.map->Ensure(size) || kept.signature != signature) {
            glBindFramebuffer(GL_FRAMEBUFFER, kept.map->Framebuffer());
            glViewport(0, 0, size, size);
            glClear(GL_DEPTH_BUFFER_BIT);
            DrawCasters(still);
            kept.signature = signature;
        }
    }
    if (moving.empty()) {
        shadowTexture_ = kept.map->Texture();
    } else {
        shadow_->Ensure(size);
        if (still.empty()) {
            glBindFramebuffer(GL_FRAMEBUFFER, shadow_->Framebuffer());
            glClear(GL_DEPTH_BUFFER_BIT);
        } else {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, kept.map->Framebuffer());
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, shadow_->Framebuffer());
            glBlitFramebuffer(0, 0, size, size, 0, 0, size, size, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
            glBindFramebuffer(GL_FRAMEBUFFER, shadow_->Framebuffer());
        }
        glViewport(0, 0, size, size);
        DrawCasters(moving);
        shadowTexture_ = shadow_->Texture();
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    shadowValid_ = true;
}

void GlRenderer::DrawCasters(const std::vector<const DrawItem*>& casters) {
    ShaderProgram& p = shaders_->ShadowDepth();
    for (const DrawItem* d : casters) {
        p.SetMatrix("uModel", d->model);
        DrawnMesh(*d).DrawSubMesh(d->subMesh, d->chunk);
        Drew();
        ++stats_.shadowCastersRedrawn;
    }
}

void GlRenderer::SetSceneUniforms(World& world, ShaderProgram& p, const CameraView& view, const Camera& camera) {
    RenderSettings& s = RenderSettings::Of(world);
    p.SetMatrix("uViewProj", camera.ProjectionMatrix() * camera.WorldToCameraMatrix());
    p.SetVector3("uEye", view.eye);
    p.SetVector3("uAmbient", Linear(s.ambientLight, s.ambientIntensity));
    p.SetVector4("uViewport", float(viewport_[0]), float(viewport_[1]), float(viewport_[2]), float(viewport_[3]));
    if (view.sun) {
        p.SetInt("uSunOn", 1);
        p.SetVector3("uSunDir", view.sun->GetTransform().Forward());
        p.SetVector3("uSunColor", Linear(view.sun->color, view.sun->intensity));
    } else {
        p.SetInt("uSunOn", 0);
    }
    // Each lit item sets the lights that reach it.
    SetLightUniforms(p, {}, 0);
    int fogMode = !s.fog ? 0 : (s.fogMode == FogMode::Linear ? 1 : (s.fogMode == FogMode::Exponential ? 2 : 3));
    p.SetInt("uFogMode", fogMode);
    p.SetVector3("uFogColor", Linear(s.fogColor));
    // Fog thick enough that what lies at the draw distance has almost faded out: nothing pops in.
    float density = s.fogDensity;
    if (s.fog && s.fogMode == FogMode::ExponentialSquared)
        density = std::max(density, kFogLeftAtDrawDistance / std::max(1.0f, QualitySettings::Current().drawDistance));
    p.SetVector3("uFogParams", {density, s.fogStartDistance, s.fogEndDistance});
}

void GlRenderer::SetLightUniforms(ShaderProgram& p, const std::vector<Light*>& lights, int perPixel) {
    int n = 0;
    for (Light* l : lights) {
        if (n == kMaxItemLights) break;
        std::string i = "[" + std::to_string(n) + "]";
        Vector3 pos = l->GetTransform().Position();
        Vector3 dir = l->GetTransform().Forward();
        Vector3 col = Linear(l->color, l->intensity);
        float cosOuter = std::cos(std::clamp(l->spotAngle, 1.0f, 179.0f) * 0.5f * 3.14159265f / 180.0f);
        p.SetVector4("uLightPosRange" + i, pos.x, pos.y, pos.z, std::max(0.01f, l->range));
        p.SetVector4("uLightColorType" + i, col.x, col.y, col.z, l->type == LightType::Spot ? 2.0f : 1.0f);
        p.SetVector4("uLightDirCos" + i, dir.x, dir.y, dir.z, cosOuter);
        ++n;
    }
    perPixel = std::clamp(perPixel, 0, n);
    p.SetInt("uLightCount", perPixel);
    p.SetInt("uVertexLightCount", n - perPixel);
}

void GlRenderer::SetMaterialUniforms(ShaderProgram& p, const Material& m) {
    for (auto& [name, c] : m.Colors()) p.SetColor(name, c);
    for (auto& [name, f] : m.Floats()) p.SetFloat(name, f);
    for (auto& [name, v] : m.Vectors()) p.SetVector4(name, v.x, v.y, v.z, v.w);
    // Tiling and offset may come from a material file, where four numbers read as a colour.
    Vector4 st = m.Vectors().count("_MainTex_ST") || m.Colors().count("_MainTex_ST") ? m.GetVector("_MainTex_ST") : Vector4{1, 1, 0, 0};
    p.SetVector4("_MainTex_ST", st.x, st.y, st.z, st.w);
    auto tex = m.GetTexture("_MainTex");
    p.SetTexture("_MainTex", (tex ? tex : Texture::White())->GlId(), 0);
    if (m.shader == ShaderKind::Sky) {
        auto clouds = m.GetTexture("_CloudTex");
        p.SetTexture("_CloudTex", (clouds ? clouds : Texture::White())->GlId(), 3);
        if (!clouds) p.SetFloat("_Clouds", 0);
    }
    if (m.shader == ShaderKind::Reflective) {
        auto refl = m.GetTexture("_ReflectionTex");
        p.SetTexture("_ReflectionTex", (refl ? refl : Texture::White())->GlId(), 2);
        if (!refl) p.SetFloat("_Reflectivity", 0);
    }
}

void GlRenderer::DrawSky(World& world, Camera& camera, const CameraView& view) {
    std::shared_ptr<Material> sky = camera.skyMaterial ? camera.skyMaterial : RenderSettings::Of(world).skybox;
    if (!sky) return;
    ShaderProgram& p = shaders_->For(ShaderKind::Sky);
    if (!p.Valid()) return;
    p.Use();
    SetSceneUniforms(world, p, view, camera);
    SetMaterialUniforms(p, *sky);
    p.SetMatrix("uInvViewProj", (camera.ProjectionMatrix() * camera.WorldToCameraMatrix()).Inverse());
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    Drew();
}

void GlRenderer::DrawItems(World& world, const CameraView& view, const std::vector<DrawItem>& items, bool transparent,
                           const Camera& camera) {
    ShaderProgram* current = nullptr;
    std::vector<ShaderProgram*> prepared;
    // The lights each lit program was last given: every item gets only the lights that reach it, so
    // a pixel loops over one tail lamp, not over all of them in view.
    struct HeldLights {
        ShaderProgram* program;
        std::vector<Light*> lights;
        int perPixel;
    };
    std::vector<HeldLights> programLights;
    std::vector<Light*> reaching;
    const bool anyLights = !view.lights.empty();
    const Frustum shadowMapBox(lightViewProj_);
    // Pixels per metre at one metre's distance: parts that would cover less than a pixel are not drawn.
    const float pixelsPerRadian = camera.orthographic ? 0.0f
                                  : float(viewport_[3]) / (2.0f * std::tan(std::clamp(camera.fieldOfView, 1.0f, 179.0f) * 0.5f * 3.14159265f / 180.0f));
    for (const DrawItem& d : items) {
        if (pixelsPerRadian > 0 && d.distance > kTinyCheckDistance &&
            ItemBounds(d).extents.Magnitude() * 2 * pixelsPerRadian < kMinDrawnPixels * d.distance) {
            ++stats_.tinySkipped;
            continue;
        }
        ShaderKind kind = d.material->shader;
        const Bounds bounds = ItemBounds(d);
        // Past the sun's shadow map every pixel reads as lit: what lies wholly outside it is drawn
        // without the shadow lookups.
        bool shadowed = shadowValid_ && d.owner && d.owner->receiveShadows && shadowMapBox.Touches(bounds);
        // Point and spot lights are worked out only for what they reach: the frame's few per-pixel
        // ones, the others per vertex.
        int perPixel = anyLights ? LightsForItem(bounds, view.lights, view.pixelLights, reaching) : (reaching.clear(), 0);
        const int lit = reaching.empty() ? 0 : ShaderLibrary::kPointLights;
        // Where every pixel is shaded on the CPU, matte one-sided surfaces are lit per vertex; under
        // point or spot lights only when small beside the per-pixel lights' pools (a bike's part
        // behind another's tail lamp), not a big triangle of road that a pool lies inside, unless
        // those lamps are faint beside the sun (tail lamps by day): their pools barely show there.
        bool vertexLit = software_ && !d.twoSided && d.material->GetFloat("_Glossiness") <= kVertexLitMaxGlossiness;
        if (vertexLit && perPixel > 0) {
            const std::span<Light* const> pixelLights(reaching.data(), size_t(perPixel));
            vertexLit = FaintBesideSun(view.sun, pixelLights) || SmallBesideLightPools(bounds, pixelLights);
        }
        if (vertexLit) perPixel = 0;  // that program lights nothing per pixel: all of them per vertex
        ShaderProgram& p = shaders_->For(kind, lit | (shadowed ? ShaderLibrary::kShadows : 0) |
                                                   (vertexLit ? ShaderLibrary::kVertexLit : 0), perPixel);
        if (!p.Valid()) continue;
        if (&p != current) {
            current = &p;
            p.Use();
        }
        // A program keeps its uniforms: the camera's go in once per program.
        if (std::find(prepared.begin(), prepared.end(), &p) == prepared.end()) {
            prepared.push_back(&p);
            SetSceneUniforms(world, p, view, camera);
            programLights.push_back({&p, {}, 0});
            p.SetInt("uParticle", (kind == ShaderKind::Particles || kind == ShaderKind::ParticlesAdditive) ? 1 : 0);
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, shadowValid_ ? shadowTexture_ : 0);
            p.SetInt("uShadowMap", 1);
            p.SetMatrix("uLightViewProj", lightViewProj_);
            p.SetFloat("uShadowTexel", shadowValid_ ? 1.0f / float(std::max(1, view.shadowReach.resolution)) : 0.0f);
            p.SetFloat("uShadowStrength", view.sun ? std::clamp(view.sun->shadowStrength, 0.0f, 1.0f) : 0.0f);
        }
        if (lit) {
            auto held = std::find_if(programLights.begin(), programLights.end(), [&](const auto& e) { return e.program == &p; });
            if (held->lights != reaching || held->perPixel != perPixel) {
                SetLightUniforms(p, reaching, perPixel);
                held->lights = reaching;
                held->perPixel = perPixel;
            }
        }
        if (transparent) {
            // Colour blends; the image's own alpha stays opaque.
            if (kind == ShaderKind::ParticlesAdditive) glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        }
        if (d.twoSided) glDisable(GL_CULL_FACE);
        else glEnable(GL_CULL_FACE);
        SetMaterialUniforms(p, *d.material);
        p.SetMatrix("uModel", d.model);
        p.SetMatrix("uNormalMatrix", d.model.Inverse().Transpose());
        Mesh& mesh = DrawnMesh(d);
        mesh.DrawSubMesh(d.subMesh, d.chunk);
        Drew();
        stats_.triangles += int(mesh.Range(d.subMesh, d.chunk).indexCount / 3);
        ++stats_.visibleRenderers;
    }
    glEnable(GL_CULL_FACE);
}

void GlRenderer::Drew() {
    ++stats_.drawCalls;
    // A CPU rasteriser starts on what it was handed only at a flush: handing it the frame in parts
    // lets its threads shade the first draws while this thread still sends the next ones.
    if (software_ && ++sinceFlush_ >= kSoftwareFlushDraws) {
        glFlush();
        sinceFlush_ = 0;
    }
}

Mesh& GlRenderer::DrawnMesh(const DrawItem& d) const {
    if (!software_) return *d.mesh;
    if (Mesh* coarse = PrimitiveMeshes::Coarse(d.mesh)) return *coarse;
    return d.mesh->coarse ? *d.mesh->coarse : *d.mesh;
}

bool GlRenderer::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    width = Screen::Width(), height = Screen::Height();
    std::vector<uint8_t> raw(size_t(width) * size_t(height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    rgba.resize(raw.size());
    size_t row = size_t(width) * 4;
    for (int y = 0; y < height; ++y) std::copy_n(&raw[size_t(height - 1 - y) * row], row, &rgba[size_t(y) * row]);
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return true;
}

}  // namespace rl
