#include "game/render/Reflection.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"

namespace Pelotan {

void Reflection::Describe(rl::FieldTable<Reflection>& f) {
    f.Add("reflectionQuality", &Reflection::reflectionQuality)
        .Add("m_DisablePixelLights", &Reflection::m_DisablePixelLights)
        .Add("m_TextureSize", &Reflection::m_TextureSize)
        .Add("m_ClipPlaneOffset", &Reflection::m_ClipPlaneOffset)
        .Add("m_ReflectLayers", &Reflection::m_ReflectLayers);
}

int Reflection::TextureSizeFor(ReflectionQuality q) {
    switch (q) {
        case ReflectionQuality::Medium: return 512;
        case ReflectionQuality::High: return 1024;
        default: return 256;
    }
}

int Reflection::DrawnTextureSize(ReflectionQuality q, float renderScale) {
    // The mirror's image is sampled across the screen image: where that is drawn smaller, the
    // mirror keeps the same texels per drawn pixel.
    const float scale = std::clamp(renderScale, 0.0f, 1.0f);
    return std::max(kMinDrawnTextureSize, int(std::lround(float(TextureSizeFor(q)) * scale)));
}

void Reflection::OnWillRenderObject(rl::Camera& camera) {
    auto* surface = GetComponent<rl::MeshRenderer>();
    if (!IsActiveAndEnabled() || !surface || !surface->SharedMaterial() || !surface->IsActiveAndEnabled() || s_InsideRendering)
        return;
    // Where nobody watches there is no mirrored view to draw.
    if (const rl::Renderer* r = GetWorld().Service<rl::Renderer>(); r && !r->Watched()) return;
    const rl::Vector3 pos = GetTransform().Position();
    const rl::Vector3 normal = GetTransform().Up();
    const float d = -rl::Vector3::Dot(normal, pos) - m_ClipPlaneOffset;
    // From below (a camera under the water) the mirrored view would show the underside of the
    // world through the near plane: nothing is drawn.
    if (rl::Vector3::Dot(normal, camera.EyePosition()) + d <= 0) return;
    // Only the mirror's own part of the view samples the image: nothing else is drawn into it.
    const rl::ViewportRect seen = SeenPartOf(camera, surface->WorldBounds());
    if (seen.width <= 0 || seen.height <= 0) return;
    s_InsideRendering = true;

    rl::Camera* reflectionCamera = CreateMirrorObjects(camera);
    const int oldPixelLights = rl::QualitySettings::PixelLightCount();
    if (m_DisablePixelLights) rl::QualitySettings::SetPixelLightCount(0);
    UpdateCameraModes(camera, *reflectionCamera);

    const rl::Matrix4x4 reflection = CalculateReflectionMatrix({normal.x, normal.y, normal.z, d});
    reflectionCamera->SetWorldToCameraMatrix(camera.WorldToCameraMatrix() * reflection);
    const rl::Vector4 clipPlane = CameraSpacePlane(*reflectionCamera, pos, normal, 1.0f);
    reflectionCamera->SetProjectionMatrix(camera.CalculateObliqueMatrix(clipPlane));
    reflectionCamera->cullingMask = m_ReflectLayers & ~(1 << kMirrorLayer);
    reflectionCamera->targetTexture = m_ReflectionTexture;
    reflectionCamera->seenPart = seen;

    rl::Renderer* renderer = GetWorld().Service<rl::Renderer>();
    const bool oldInvert = renderer ? renderer->invertCulling : false;
    if (renderer) renderer->invertCulling = !oldInvert;
    rl::Transform& t = reflectionCamera->GetTransform();
    const rl::Vector3 eye = camera.GetTransform().Position();
    const rl::Vector3 euler = camera.GetTransform().EulerAngles();
    t.SetPosition(reflection.MultiplyPoint3x4(eye));
    t.SetEulerAngles({0, euler.y, euler.z});
    reflectionCamera->Render();
    t.SetPosition(eye);
    if (renderer) renderer->invertCulling = oldInvert;

    for (const auto& m : surface->sharedMaterials)
        if (m && m->HasProperty("_ReflectionTex")) m->SetTexture("_ReflectionTex", m_ReflectionTexture);
    if (m_DisablePixelLights) rl::QualitySettings::SetPixelLightCount(oldPixelLights);
    s_InsideRendering = false;
}

rl::ViewportRect Reflection::SeenPartOf(const rl::Camera& camera, const rl::Bounds& box) {
    const rl::Matrix4x4 vp = camera.ProjectionMatrix() * camera.WorldToCameraMatrix();
    const rl::Vector3 lo = box.center - box.extents, hi = box.center + box.extents;
    rl::Vector4 corners[8];
    for (int i = 0; i < 8; ++i)
        corners[i] = vp * rl::Vector4{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z, 1};
    // The box's corners in front of the eye, and where its edges pass the eye's plane: together they
    // bound its picture even when part of it lies behind the camera.
    constexpr float kNearW = 1e-3f;
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    auto add = [&](const rl::Vector4& c) {
        x0 = std::min(x0, c.x / c.w), x1 = std::max(x1, c.x / c.w);
        y0 = std::min(y0, c.y / c.w), y1 = std::max(y1, c.y / c.w);
    };
    for (int i = 0; i < 8; ++i) {
        if (corners[i].w > kNearW) add(corners[i]);
        for (int bit : {1, 2, 4}) {
            const int j = i | bit;
            if (j == i) continue;
            const rl::Vector4 &a = corners[i], &b = corners[j];
            if ((a.w > kNearW) == (b.w > kNearW)) continue;
            const float t = (kNearW - a.w) / (b.w - a.w);
            add(a + (b - a) * t);
        }
    }
    if (x0 > x1) return {0, 0, 0, 0};  // wholly behind the eye
    x0 = std::clamp(x0, -1.0f, 1.0f), x1 = std::clamp(x1, -1.0f, 1.0f);
    y0 = std::clamp(y0, -1.0f, 1.0f), y1 = std::clamp(y1, -1.0f, 1.0f);
    return {(x0 + 1) * 0.5f, (y0 + 1) * 0.5f, (x1 - x0) * 0.5f, (y1 - y0) * 0.5f};
}

rl::Camera* Reflection::CreateMirrorObjects(rl::Camera& currentCamera) {
    m_TextureSize = TextureSizeFor(reflectionQuality);
    const int drawn = DrawnTextureSize(reflectionQuality, rl::QualitySettings::RenderScale());
    if (!m_ReflectionTexture || m_OldReflectionTextureSize != drawn) {
        m_ReflectionTexture.reset();
        m_ReflectionTexture = std::make_shared<rl::RenderTexture>(drawn, drawn, 16);
        m_ReflectionTexture->name = rl::Str("__MirrorReflection", Id());
        m_OldReflectionTextureSize = drawn;
    }
    const uint32_t key = currentCamera.HandleIndex();
    auto it = m_ReflectionCameras.find(key);
    if (it != m_ReflectionCameras.end()) {
        if (rl::Camera* c = it->second.Get()) return c;
        m_ReflectionCameras.erase(it);
    }
    rl::SceneObject* go = GetWorld().CreateObject(rl::Str("Mirror Refl Camera id", Id(), " for ", key));
    auto* cam = go->AddComponent<rl::Camera>();
    // Drawn on demand only, never as one of the frame's cameras.
    cam->SetEnabled(false);
    // A mirror is small on screen: the sun's shadows are left out of its image.
    cam->renderShadows = false;
    go->transform.SetPositionAndRotation(GetTransform().Position(), GetTransform().Rotation());
    m_ReflectionCameras[key] = cam;
    return cam;
}

void Reflection::UpdateCameraModes(const rl::Camera& src, rl::Camera& dest) {
    dest.clearFlags = src.clearFlags;
    dest.backgroundColor = src.backgroundColor;
    // The same sky (the camera's own, or the world's when it has none).
    dest.skyMaterial = src.skyMaterial;
    dest.farClipPlane = src.farClipPlane;
    dest.nearClipPlane = src.nearClipPlane;
    dest.orthographic = src.orthographic;
    dest.fieldOfView = src.fieldOfView;
    dest.SetAspect(src.Aspect());
    dest.orthographicSize = src.orthographicSize;
}

rl::Vector4 Reflection::CameraSpacePlane(const rl::Camera& cam, const rl::Vector3& pos, const rl::Vector3& normal,
                                         float sideSign) const {
    const rl::Vector3 offsetPos = pos + normal * m_ClipPlaneOffset;
    const rl::Matrix4x4 m = cam.WorldToCameraMatrix();
    const rl::Vector3 cpos = m.MultiplyPoint3x4(offsetPos);
    const rl::Vector3 cnormal = m.MultiplyVector(normal).Normalized() * sideSign;
    return {cnormal.x, cnormal.y, cnormal.z, -rl::Vector3::Dot(cpos, cnormal)};
}

rl::Matrix4x4 Reflection::CalculateReflectionMatrix(const rl::Vector4& p) {
    rl::Matrix4x4 r;
    r.SetRow(0, {1 - 2 * p.x * p.x, -2 * p.x * p.y, -2 * p.x * p.z, -2 * p.w * p.x});
    r.SetRow(1, {-2 * p.y * p.x, 1 - 2 * p.y * p.y, -2 * p.y * p.z, -2 * p.w * p.y});
    r.SetRow(2, {-2 * p.z * p.x, -2 * p.z * p.y, 1 - 2 * p.z * p.z, -2 * p.w * p.z});
    r.SetRow(3, {0, 0, 0, 1});
    return r;
}

void Reflection::OnDisable() {
    // The materials let go of the image too, so nothing keeps it alive.
    if (auto* surface = GetComponent<rl::MeshRenderer>())
        for (const auto& m : surface->sharedMaterials)
            if (m && m_ReflectionTexture && m->GetTexture("_ReflectionTex") == m_ReflectionTexture) m->SetTexture("_ReflectionTex", nullptr);
    m_ReflectionTexture.reset();
    m_OldReflectionTextureSize = 0;
    for (auto& [id, cam] : m_ReflectionCameras)
        if (rl::Camera* c = cam.Get()) GetWorld().Destroy(&c->Object());
    m_ReflectionCameras.clear();
}

}  // namespace Pelotan
