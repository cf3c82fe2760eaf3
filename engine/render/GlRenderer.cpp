#include "engine/render/GlRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Drawable.h"
#include "engine/render/GlContext.h"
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

bool GlRenderer::IsSoftwareRenderer(const std::string& glRenderer) {
    return glRenderer.find("llvmpipe") != std::string::npos || glRenderer.find("softpipe") != std::string::npos;
}

// The multisampled screen image; resolved into the window at the end of the frame.
struct GlRenderer::Target {
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0, samples = 0;
    ~Target() {
        if (!GlContext::Alive()) return;
        if (fbo) glDeleteFramebuffers(1, &fbo);
        if (color) glDeleteRenderbuffers(1, &color);
        if (depth) glDeleteRenderbuffers(1, &depth);
    }
};

struct GlRenderer::ShadowMap {
    GLuint fbo = 0, texture = 0;
    int size = 0;
    ~ShadowMap() {
        if (!GlContext::Alive()) return;
        if (fbo) glDeleteFramebuffers(1, &fbo);
        if (texture) glDeleteTextures(1, &texture);
    }
    void Ensure(int wanted) {
        if (size == wanted && fbo) return;
        if (fbo) glDeleteFramebuffers(1, &fbo);
        if (texture) glDeleteTextures(1, &texture);
        size = wanted;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
    }
};

GlRenderer::GlRenderer()
    : software_(RendersInSoftware()),
      shaders_(std::make_unique<ShaderLibrary>(software_ ? 1 : 4)),
      screen_(std::make_unique<Target>()),
      shadow_(std::make_unique<ShadowMap>()) {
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

void GlRenderer::EnsureScreenTarget(int width, int height, int samples) {
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    samples = std::clamp(samples, 0, int(maxSamples));
    Target& t = *screen_;
    if (t.width == width && t.height == height && t.samples == samples && (t.fbo || samples == 0)) return;
    if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
    if (t.color) glDeleteRenderbuffers(1, &t.color);
    if (t.depth) glDeleteRenderbuffers(1, &t.depth);
    t.fbo = t.color = t.depth = 0;
    t.width = width, t.height = height, t.samples = samples;
    // Without multisampling the window's own buffers serve: no copy at the end of the frame.
    if (samples == 0) return;
    glGenRenderbuffers(1, &t.color);
    glBindRenderbuffer(GL_RENDERBUFFER, t.color);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    glGenRenderbuffers(1, &t.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, width, height);
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Log::Error(Str("The ", width, "x", height, " screen image with ", samples, " samples could not be made; drawing straight to the window"));
        glDeleteFramebuffers(1, &t.fbo);
        t.fbo = 0;
    }
}

void GlRenderer::RenderFrame(World& world) {
    stats_ = {};
    ++frame_;
    Drawable::SetRenderedFrame(frame_);
    int w = Screen::Width(), h = Screen::Height();
    EnsureScreenTarget(w, h, software_ ? 0 : QualitySettings::EffectiveMsaa());

    glBindFramebuffer(GL_FRAMEBUFFER, screen_->fbo);
    glViewport(0, 0, w, h);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // Cameras drawing into textures go first, so screen cameras show this frame's images.
    std::vector<Camera*> cameras = Camera::AllCameras(world);
    std::stable_partition(cameras.begin(), cameras.end(), [](Camera* c) { return c->targetTexture != nullptr; });
    for (Camera* c : cameras) DrawCamera(world, *c);

    if (screen_->fbo) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, screen_->fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glDisable(GL_SCISSOR_TEST);
        glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    DrawOverlays(w, h);
    // One sample of what a settled frame costs, for reading frame rates.
    if (frame_ == kStatsFrame)
        Log::Info(Str("Frame ", frame_, ": ", stats_.drawCalls, " draw calls, ", stats_.triangles, " triangles in view, ",
                      stats_.shadowCasters, " shadow casters, ", stats_.cameras, " cameras"));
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
    DrawCamera(world, camera);
    shadowValid_ = hadShadow;
    lightViewProj_ = lvp;
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(fbo));
}

void GlRenderer::DrawCamera(World& world, Camera& camera) {
    Camera* previous = Camera::Current();
    Camera::SetCurrent(&camera);
    CameraView view;
    SceneCuller::Cull(world, camera, frame_, view, Reach());
    ++stats_.cameras;

    DrawShadows(view);

    GLuint fbo = screen_->fbo;
    if (camera.targetTexture) {
        fbo = camera.targetTexture->Framebuffer();
        if (!fbo) {
            Camera::SetCurrent(previous);
            return;
        }
    }
    Camera::PixelRect r = camera.GetPixelRect();
    if (r.width <= 0 || r.height <= 0) {
        Camera::SetCurrent(previous);
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(r.x, r.y, r.width, r.height);
    viewport_[0] = r.x, viewport_[1] = r.y, viewport_[2] = r.width, viewport_[3] = r.height;
    glEnable(GL_SCISSOR_TEST);
    glScissor(r.x, r.y, r.width, r.height);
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
    DrawItems(world, view, view.opaque, false, camera);
    // The sky after the opaque world, at the far plane behind the depth test: only the pixels it
    // shows are shaded.
    if (camera.clearFlags == CameraClearFlags::Skybox) DrawSky(world, camera, view);
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    DrawItems(world, view, view.transparent, true, camera);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    Camera::SetCurrent(previous);
}

ShadowReach GlRenderer::Reach() const {
    ShadowReach reach = ShadowReach::FromQuality();
    if (!software_ || reach.resolution <= 0) return reach;
    // Every shadow texel is filled on the CPU there: a smaller, nearer map, and no casters under two
    // texels wide (they leave at most a faint dot).
    reach.resolution = std::min(reach.resolution, kSoftwareShadowResolution);
    reach.distance = std::min(reach.distance, kSoftwareShadowDistance);
    reach.minCasterSize = 2 * reach.distance / float(reach.resolution);
    return reach;
}

void GlRenderer::DrawShadows(const CameraView& view) {
    shadowValid_ = false;
    Light* sun = view.sun;
    if (!sun || sun->shadows == LightShadows::None || view.shadowReach.resolution <= 0 || view.shadowCasters.empty()) return;
    shadow_->Ensure(view.shadowReach.resolution);
    lightViewProj_ = view.lightViewProj;

    glBindFramebuffer(GL_FRAMEBUFFER, shadow_->fbo);
    glViewport(0, 0, shadow_->size, shadow_->size);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    ShaderProgram& p = shaders_->ShadowDepth();
    p.Use();
    p.SetMatrix("uLightViewProj", lightViewProj_);
    for (const DrawItem& d : view.shadowCasters) {
        p.SetMatrix("uModel", d.model);
        DrawnMesh(d).DrawSubMesh(d.subMesh, d.chunk);
        ++stats_.drawCalls;
        ++stats_.shadowCasters;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    shadowValid_ = true;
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
    int n = 0;
    for (Light* l : view.lights) {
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
    p.SetInt("uLightCount", n);
    int fogMode = !s.fog ? 0 : (s.fogMode == FogMode::Linear ? 1 : (s.fogMode == FogMode::Exponential ? 2 : 3));
    p.SetInt("uFogMode", fogMode);
    p.SetVector3("uFogColor", Linear(s.fogColor));
    p.SetVector3("uFogParams", {s.fogDensity, s.fogStartDistance, s.fogEndDistance});
}

void GlRenderer::SetMaterialUniforms(ShaderProgram& p, const Material& m) {
    for (auto& [name, c] : m.Colors()) p.SetColor(name, c);
    for (auto& [name, f] : m.Floats()) p.SetFloat(name, f);
    for (auto& [name, v] : m.Vectors()) p.SetVector4(name, v.x, v.y, v.z, v.w);
    Vector4 st = m.Vectors().count("_MainTex_ST") ? m.Vectors().at("_MainTex_ST") : Vector4{1, 1, 0, 0};
    p.SetVector4("_MainTex_ST", st.x, st.y, st.z, st.w);
    auto tex = m.GetTexture("_MainTex");
    p.SetTexture("_MainTex", (tex ? tex : Texture::White())->GlId(), 0);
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
    ++stats_.drawCalls;
}

void GlRenderer::DrawItems(World& world, const CameraView& view, const std::vector<DrawItem>& items, bool transparent,
                           const Camera& camera) {
    ShaderProgram* current = nullptr;
    std::vector<ShaderProgram*> prepared;
    const int lights = view.lights.empty() ? 0 : ShaderLibrary::kPointLights;
    for (const DrawItem& d : items) {
        ShaderKind kind = d.material->shader;
        bool shadowed = shadowValid_ && d.owner && d.owner->receiveShadows;
        ShaderProgram& p = shaders_->For(kind, lights | (shadowed ? ShaderLibrary::kShadows : 0));
        if (!p.Valid()) continue;
        if (&p != current) {
            current = &p;
            p.Use();
        }
        // A program keeps its uniforms: the camera's go in once per program.
        if (std::find(prepared.begin(), prepared.end(), &p) == prepared.end()) {
            prepared.push_back(&p);
            SetSceneUniforms(world, p, view, camera);
            p.SetInt("uParticle", (kind == ShaderKind::Particles || kind == ShaderKind::ParticlesAdditive) ? 1 : 0);
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, shadowValid_ ? shadow_->texture : 0);
            p.SetInt("uShadowMap", 1);
            p.SetMatrix("uLightViewProj", lightViewProj_);
            p.SetFloat("uShadowTexel", shadowValid_ ? 1.0f / float(shadow_->size) : 0.0f);
            p.SetFloat("uShadowStrength", view.sun ? std::clamp(view.sun->shadowStrength, 0.0f, 1.0f) : 0.0f);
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
        ++stats_.drawCalls;
        stats_.triangles += int(mesh.Range(d.subMesh, d.chunk).indexCount / 3);
        ++stats_.visibleRenderers;
    }
    glEnable(GL_CULL_FACE);
}

Mesh& GlRenderer::DrawnMesh(const DrawItem& d) const {
    Mesh* coarse = software_ ? PrimitiveMeshes::Coarse(d.mesh) : nullptr;
    return coarse ? *coarse : *d.mesh;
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
