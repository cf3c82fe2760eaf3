#include "engine/render/SceneCuller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Drawable.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderListener.h"
#include "engine/render/RenderSettings.h"

namespace rl {

namespace {

bool InMask(int mask, int layer) { return layer >= 0 && layer < 32 && (uint32_t(mask) >> uint32_t(layer)) & 1u; }

// The six clip planes of a view-projection matrix (GL clip space), normals pointing inwards.
struct Frustum {
    Vector4 planes[6];
    explicit Frustum(const Matrix4x4& vp) {
        Vector4 r0 = vp.Row(0), r1 = vp.Row(1), r2 = vp.Row(2), r3 = vp.Row(3);
        planes[0] = r3 + r0, planes[1] = r3 - r0, planes[2] = r3 + r1;
        planes[3] = r3 - r1, planes[4] = r3 + r2, planes[5] = r3 - r2;
    }
    bool Touches(const Bounds& b) const {
        for (const Vector4& p : planes) {
            float reach = std::abs(p.x) * b.extents.x + std::abs(p.y) * b.extents.y + std::abs(p.z) * b.extents.z;
            if (p.x * b.center.x + p.y * b.center.y + p.z * b.center.z + p.w + reach < 0) return false;
        }
        return true;
    }
};

float DistanceToBox(const Vector3& p, const Bounds& b) {
    Vector3 d = p - b.center;
    Vector3 q{std::max(0.0f, std::abs(d.x) - b.extents.x), std::max(0.0f, std::abs(d.y) - b.extents.y),
              std::max(0.0f, std::abs(d.z) - b.extents.z)};
    return q.Magnitude();
}

}  // namespace

void SceneCuller::Cull(World& world, Camera& camera, uint64_t frame, CameraView& view) {
    view = CameraView{};
    view.eye = camera.EyePosition();
    const QualityLevelSettings& q = QualitySettings::Current();
    Matrix4x4 viewMatrix = camera.WorldToCameraMatrix();
    Frustum frustum(camera.ProjectionMatrix() * viewMatrix);
    Vector3 forward = viewMatrix.Inverse().MultiplyVector({0, 0, 1}).Normalized();
    std::vector<DrawItem> items;
    for (Drawable* d : world.FindObjectsOfType<Drawable>()) {
        if (!d->IsActiveAndEnabled() || !InMask(camera.cullingMask, d->Object().Layer())) continue;
        Bounds b = d->WorldBounds();
        float distance = DistanceToBox(view.eye, b);
        if (distance > q.drawDistance) continue;
        bool inView = frustum.Touches(b);
        bool casts = d->castShadows && distance <= q.shadowDistance;
        if (!inView && !casts) continue;
        size_t first = items.size();
        if (inView) {
            d->MarkVisible(frame);
            for (auto& c : d->Object().Components())
                if (auto* l = dynamic_cast<RenderListener*>(c.get()); l && c->IsActiveAndEnabled()) l->OnWillRenderObject(camera);
        }
        d->CollectDraws(camera, items);
        for (size_t i = first; i < items.size(); ++i) {
            DrawItem& it = items[i];
            if (it.distance == 0) it.distance = Vector3::Dot(b.center - view.eye, forward);
            if (casts && !it.material->Transparent()) view.shadowCasters.push_back(it);
            if (!inView) continue;
            (it.material->Transparent() ? view.transparent : view.opaque).push_back(it);
        }
    }
    std::stable_sort(view.opaque.begin(), view.opaque.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.material->shader != b.material->shader) return a.material->shader < b.material->shader;
        return a.distance < b.distance;
    });
    std::stable_sort(view.transparent.begin(), view.transparent.end(),
                     [](const DrawItem& a, const DrawItem& b) { return a.distance > b.distance; });

    RenderSettings& settings = RenderSettings::Of(world);
    std::vector<Light*> points;
    for (Light* l : world.FindObjectsOfType<Light>()) {
        if (!l->IsActiveAndEnabled() || l->intensity <= 0) continue;
        if (l->type == LightType::Directional) {
            if (!view.sun || l->intensity > view.sun->intensity) view.sun = l;
        } else if ((l->GetTransform().Position() - view.eye).Magnitude() - l->range < q.drawDistance) {
            points.push_back(l);
        }
    }
    if (Light* s = settings.sun.Get(); s && s->IsActiveAndEnabled()) view.sun = s;
    std::stable_sort(points.begin(), points.end(), [&](Light* a, Light* b) {
        return (a->GetTransform().Position() - view.eye).SqrMagnitude() < (b->GetTransform().Position() - view.eye).SqrMagnitude();
    });
    if (int(points.size()) > QualitySettings::PixelLightCount()) points.resize(size_t(QualitySettings::PixelLightCount()));
    view.lights = std::move(points);
}

}  // namespace rl
