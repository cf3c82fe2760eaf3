/*
 * Works out what one camera has to draw. Cull() picks the sun and the nearest lights, then tests
 * each drawable against the view and the sun's shadow map, and sorts the surviving items into
 * opaque, transparent and shadow caster lists in a CameraView. Listeners on a visible object are
 * told during that walk, before its items are collected. NotifyListeners() makes the same kind of
 * visibility test for objects with listeners alone and builds no lists.
 */
#include "engine/render/SceneCuller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Drawable.h"
#include "engine/render/Frustum.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderListener.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/ShadowProjection.h"

namespace rl {

namespace {

// Mask 5 (binary 101) lets layers 0 and 2 through. Layers outside 0..31 are refused first, as
// shifting by them would be undefined.
bool InMask(int mask, int layer) { return layer >= 0 && layer < 32 && (uint32_t(mask) >> uint32_t(layer)) & 1u; }

// Distance from a point to the nearest part of the box, 0 inside it. With extents of 1 around the
// origin, the point (4, 5, 0) is 3 and 4 outside on two axes, so 5 away.
float DistanceToBox(const Vector3& p, const Bounds& b) {
    Vector3 d = p - b.center;
    Vector3 q{std::max(0.0f, std::abs(d.x) - b.extents.x), std::max(0.0f, std::abs(d.y) - b.extents.y),
              std::max(0.0f, std::abs(d.z) - b.extents.z)};
    return q.Magnitude();
}

Bounds Grown(Bounds b, float by) {
    b.extents = b.extents + Vector3{by, by, by};
    return b;
}

// Marks a drawable the camera draws as visible and tells its object's listeners.
void Notify(Drawable& d, Camera& camera, uint64_t frame) {
    d.MarkVisible(frame);
    for (auto& c : d.Object().Components())
        if (auto* l = dynamic_cast<RenderListener*>(c.get()); l && c->IsActiveAndEnabled()) l->OnWillRenderObject(camera);
}

}  // namespace

ShadowReach ShadowReach::FromQuality() {
    const QualityLevelSettings& q = QualitySettings::Current();
    return {q.shadowDistance, q.shadowResolution, 0};
}

void SceneCuller::Cull(World& world, Camera& camera, uint64_t frame, CameraView& view, const ShadowReach& reach) {
    view = CameraView{};
    view.eye = camera.EyePosition();
    view.shadowReach = reach;
    const QualityLevelSettings& q = QualitySettings::Current();
    Matrix4x4 viewMatrix = camera.WorldToCameraMatrix();
    Frustum frustum(camera.SeenPartProjection() * viewMatrix);
    Vector3 forward = viewMatrix.Inverse().MultiplyVector({0, 0, 1}).Normalized();

    RenderSettings& settings = RenderSettings::Of(world);
    std::vector<Light*> points;
    for (Light* l : world.FindObjectsOfType<Light>()) {
        if (!l->IsActiveAndEnabled() || l->intensity <= 0) continue;
        if (l->type == LightType::Directional) {
            // The strongest directional light becomes the sun; on a tie the first one found stays.
            if (!view.sun || l->intensity > view.sun->intensity) view.sun = l;
        } else if ((l->GetTransform().Position() - view.eye).Magnitude() - l->range < q.drawDistance &&
                   frustum.Touches({l->GetTransform().Position(), Vector3{l->range, l->range, l->range}})) {
            // Only lights that can reach something in view take one of the few per-pixel slots.
            points.push_back(l);
        }
    }
    // An active light chosen in the settings replaces the brightest one, whatever its intensity.
    if (Light* s = settings.sun.Get(); s && s->IsActiveAndEnabled()) view.sun = s;
    // Nearest first, a brighter light counting as that much nearer: a headlight ahead goes before a
    // dim tail lamp beside the camera.
    auto rank = [&](const Light* l) { return (l->GetTransform().Position() - view.eye).Magnitude() / std::max(l->intensity, 0.01f); };
    // An intensity of 4 at 20 m ranks 5 and goes before an intensity of 0.5 at 3 m, which ranks 6.
    std::stable_sort(points.begin(), points.end(), [&](Light* a, Light* b) { return rank(a) < rank(b); });
    if (points.size() > size_t(CameraView::kMaxLights)) points.resize(size_t(CameraView::kMaxLights));
    // Read before the drawables are walked, so a listener that changes the budget for its own
    // render does not alter this view.
    view.pixelLights = std::min(int(points.size()), QualitySettings::PixelLightCount());
    view.lights = std::move(points);

    // Casters count only where they can reach the sun's shadow map (grown by a little against
    // rounding at its edges) and only when they are big enough to show in it.
    bool shadows = view.sun && view.sun->shadows != LightShadows::None && reach.resolution > 0;
    if (shadows) view.lightViewProj = ShadowProjection::LightViewProj(view.eye, forward, *view.sun, reach.distance, reach.resolution, reach.snap);
    Frustum shadowBox(view.lightViewProj);
    // A positive snap drops the distance test and leaves the limit to the shadow box. Size is the
    // box's full diagonal: extents of (1, 2, 2) have length 3, so it counts as 6.
    auto reachesShadowMap = [&](const Bounds& box, float distance) {
        return (reach.snap > 0 || distance <= reach.distance) && box.extents.Magnitude() * 2 >= reach.minCasterSize && shadowBox.Touches(Grown(box, 1));
    };
    // Reads the material without a check, so collected items must have one. Transparent items cast
    // no shadow, and an opaque item can land in both the caster list and the view.
    auto place = [&](DrawItem& it, bool inView, bool casts) {
        if (casts && !it.material->Transparent()) view.shadowCasters.push_back(it);
        if (inView) (it.material->Transparent() ? view.transparent : view.opaque).push_back(it);
    };
    std::vector<DrawItem> items;
    for (Drawable* d : world.FindObjectsOfType<Drawable>()) {
        if (!d->IsActiveAndEnabled() || !InMask(camera.cullingMask, d->Object().Layer())) continue;
        Bounds b = d->WorldBounds();
        float distance = DistanceToBox(view.eye, b);
        if (distance > q.drawDistance) continue;
        bool inView = frustum.Touches(b);
        bool casts = shadows && d->castShadows && reachesShadowMap(b, distance);
        // An object outside the view is still kept if its shadow may fall into it.
        if (!inView && !casts) continue;
        // The list grows over all drawables; this marks where the current one's items begin.
        size_t first = items.size();
        // Comes before CollectDraws, so what a listener changes, such as a mirror's fresh
        // reflection, is there when the items are collected. Objects kept only for their shadow
        // are not notified.
        if (inView) Notify(*d, camera, frame);
        d->CollectDraws(camera, items);
        for (size_t i = first; i < items.size(); ++i) {
            DrawItem& it = items[i];
            const std::vector<MeshChunk>* chunks = it.mesh && it.subMesh == 0 ? &it.mesh->Chunks() : nullptr;
            if (!chunks || chunks->empty()) {
                // A distance of 0 means none was given. The value is the depth along the view
                // direction, so it is negative for a centre behind the eye.
                if (it.distance == 0) it.distance = Vector3::Dot(b.center - view.eye, forward);
                place(it, inView, casts);
                continue;
            }
            // A wide mesh: each chunk is culled on its own and sorted by its own distance.
            for (size_t c = 0; c < chunks->size(); ++c) {
                Bounds cb = (*chunks)[c].bounds.Transformed(it.model);
                float chunkDistance = DistanceToBox(view.eye, cb);
                if (chunkDistance > q.drawDistance) continue;
                // Both tests start from the whole object's result, so a chunk cannot enter the
                // view of an object whose listeners were not told.
                bool chunkInView = inView && frustum.Touches(cb);
                bool chunkCasts = casts && reachesShadowMap(cb, chunkDistance);
                if (!chunkInView && !chunkCasts) continue;
                DrawItem part = it;
                part.chunk = int(c);
                part.distance = Vector3::Dot(cb.center - view.eye, forward);
                place(part, chunkInView, chunkCasts);
            }
        }
    }
    // Grouping by shader saves switches between them, and near before far lets the depth test
    // reject hidden pixels. The stable sort keeps equal items in the same order from frame to
    // frame.
    std::stable_sort(view.opaque.begin(), view.opaque.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.material->shader != b.material->shader) return a.material->shader < b.material->shader;
        return a.distance < b.distance;
    });
    // Blending needs what lies behind to be drawn first, so these go from far to near.
    std::stable_sort(view.transparent.begin(), view.transparent.end(),
                     [](const DrawItem& a, const DrawItem& b) { return a.distance > b.distance; });
}

// Objects are gathered without repeats because Notify() calls every active listener on an object:
// with two listeners listed twice, each would hear twice. An object with several visible drawables
// is still notified once for each of them.
void SceneCuller::NotifyListeners(World& world, Camera& camera, uint64_t frame) {
    std::vector<SceneObject*> objects;
    for (RenderListener* l : world.FindObjectsOfType<RenderListener>()) {
        auto* c = dynamic_cast<Component*>(l);
        if (c && c->IsActiveAndEnabled() && std::find(objects.begin(), objects.end(), &c->Object()) == objects.end())
            objects.push_back(&c->Object());
    }
    if (objects.empty()) return;
    const float drawDistance = QualitySettings::Current().drawDistance;
    const Vector3 eye = camera.EyePosition();
    Frustum frustum(camera.ProjectionMatrix() * camera.WorldToCameraMatrix());
    for (SceneObject* o : objects) {
        for (Drawable* d : o->GetComponents<Drawable>()) {
            if (!d->IsActiveAndEnabled() || !InMask(camera.cullingMask, o->Layer())) continue;
            Bounds b = d->WorldBounds();
            if (DistanceToBox(eye, b) > drawDistance || !frustum.Touches(b)) continue;
            Notify(*d, camera, frame);
        }
    }
}

}  // namespace rl
