/*
 * Turns a camera's settings into pixel rectangles and matrices, and maps points between world,
 * viewport and screen. GetPixelRect feeds Aspect, which feeds ProjectionMatrix, while the view
 * comes from the transform unless a custom matrix replaces it. The point conversions ask for both
 * matrices at each call, so a changed field takes effect at once. Drawing itself is handed to the
 * world's Renderer service.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"

namespace rl {

namespace {
Camera* current = nullptr;
}

void Camera::Describe(FieldTable<Camera>& f) {
    f.Add("depth", &Camera::depth)
        .Add("fieldOfView", &Camera::fieldOfView)
        .Add("nearClipPlane", &Camera::nearClipPlane)
        .Add("farClipPlane", &Camera::farClipPlane)
        .Add("orthographic", &Camera::orthographic)
        .Add("orthographicSize", &Camera::orthographicSize)
        .Add("rect", &Camera::rect)
        .Add("cullingMask", &Camera::cullingMask)
        .Add("clearFlags", &Camera::clearFlags)
        .Add("backgroundColor", &Camera::backgroundColor)
        .Add("renderShadows", &Camera::renderShadows);
}

Camera* Camera::Current() { return current; }
void Camera::SetCurrent(Camera* c) { current = c; }

Camera* Camera::Main(World& world) {
    for (Camera* c : world.FindObjectsOfType<Camera>())
        if (c->Enabled() && c->Object().CompareTag(kMainViewTag)) return c;
    return nullptr;
}

std::vector<Camera*> Camera::AllCameras(World& world) {
    std::vector<Camera*> out;
    for (Camera* c : world.FindObjectsOfType<Camera>())
        if (c->IsActiveAndEnabled()) out.push_back(c);
    // The sort is stable, so cameras of equal depth keep the order FindObjectsOfType gave them.
    std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return out;
}

int Camera::TargetWidth() const { return targetTexture ? targetTexture->Width() : Screen::Width(); }
int Camera::TargetHeight() const { return targetTexture ? targetTexture->Height() : Screen::Height(); }

Camera::PixelRect Camera::GetPixelRect() const {
    float tw = float(TargetWidth()), th = float(TargetHeight());
    float x0 = std::clamp(rect.x, 0.0f, 1.0f), y0 = std::clamp(rect.y, 0.0f, 1.0f);
    float x1 = std::clamp(rect.x + rect.width, 0.0f, 1.0f), y1 = std::clamp(rect.y + rect.height, 0.0f, 1.0f);
    // Both edges are rounded to the nearest pixel and the size is their difference, so
    // neighbouring rectangles meet without gap or overlap. On a target 5 pixels wide, 0..0.5 gives
    // x 0, width 3 and 0.5..1 gives x 3, width 2.
    PixelRect r{int(x0 * tw + 0.5f), int(y0 * th + 0.5f), 0, 0};
    r.width = std::max(0, int(x1 * tw + 0.5f) - r.x);
    r.height = std::max(0, int(y1 * th + 0.5f) - r.y);
    return r;
}

float Camera::Aspect() const {
    // Zero means no override, so the ratio follows the pixel rectangle; an empty height gives 1
    // instead of a division by zero.
    if (aspect_ > 0) return aspect_;
    PixelRect r = GetPixelRect();
    return r.height > 0 ? float(r.width) / float(r.height) : 1.0f;
}

Matrix4x4 Camera::ProjectionMatrix() const {
    if (customProjection_) return projection_;
    // Near is kept above zero and far beyond near, as a perspective depth range needs both: near 0
    // with far 0 becomes 0.0001 and 0.0011. A custom matrix skips these limits.
    float n = std::max(1e-4f, nearClipPlane);
    float f = std::max(n + 1e-3f, farClipPlane);
    if (orthographic) {
        float h = orthographicSize, w = orthographicSize * Aspect();
        return Matrix4x4::Ortho(-w, w, -h, h, n, f);
    }
    return Matrix4x4::Perspective(std::clamp(fieldOfView, 0.01f, 179.0f), Aspect(), n, f);
}

void Camera::SetProjectionMatrix(const Matrix4x4& m) {
    projection_ = m;
    customProjection_ = true;
}

Matrix4x4 Camera::WorldToCameraMatrix() const {
    if (customView_) return view_;
    return Matrix4x4::LookFrom(GetTransform().Position(), GetTransform().Rotation());
}

void Camera::SetWorldToCameraMatrix(const Matrix4x4& m) {
    view_ = m;
    customView_ = true;
}

Matrix4x4 Camera::SeenPartProjection() const {
    Matrix4x4 m = ProjectionMatrix();
    const ViewportRect& s = seenPart;
    if (s.x <= 0 && s.y <= 0 && s.x + s.width >= 1 && s.y + s.height >= 1) return m;
    // Clip x in [lo, hi] (of -1..1) stretched to -1..1: x' = (2x - (lo + hi) w) / (hi - lo).
    auto narrow = [&](int row, float from, float size) {
        // For the right half, from 0.5 and size 0.5, lo is 0, hi is 1 and span is 1, so x' = 2x -
        // w: the old centre lands on -1 and the right edge stays at 1. Row 3, which yields w, is
        // left alone, so both calls work from the same w. The floor on span keeps an empty part
        // from dividing by zero.
        const float lo = 2 * from - 1, hi = 2 * (from + size) - 1;
        const float span = std::max(hi - lo, 1e-6f);
        m.SetRow(row, m.Row(row) * (2 / span) - m.Row(3) * ((lo + hi) / span));
    };
    narrow(0, s.x, s.width);
    narrow(1, s.y, s.height);
    return m;
}

Matrix4x4 Camera::CalculateObliqueMatrix(const Vector4& clipPlane) const { return ProjectionMatrix().Oblique(clipPlane); }

Vector3 Camera::EyePosition() const {
    if (!customView_) return GetTransform().Position();
    return view_.Inverse().MultiplyPoint3x4({0, 0, 0});
}

Vector3 Camera::WorldToViewportPoint(const Vector3& p) const {
    Vector3 view = WorldToCameraMatrix().MultiplyPoint3x4(p);
    Vector3 ndc = ProjectionMatrix().MultiplyPoint(view);
    // z is the view distance, not the projected depth, because ViewportToWorldPoint expects that
    // distance back.
    return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, view.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& p) const {
    Vector3 v = WorldToViewportPoint(p);
    PixelRect r = GetPixelRect();
    return {float(r.x) + v.x * float(r.width), float(r.y) + v.y * float(r.height), v.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& v) const {
    // Depth v.z along the view direction: find the clip depth of that distance, then unproject.
    Matrix4x4 proj = ProjectionMatrix();
    Vector4 clip = proj * Vector4{0, 0, v.z, 1};
    // At distance 0 a perspective clip w is zero too, so depth 0 stands in for the division.
    float ndcZ = std::abs(clip.w) > 1e-12f ? clip.z / clip.w : 0.0f;
    Matrix4x4 inv = (proj * WorldToCameraMatrix()).Inverse();
    return inv.MultiplyPoint({v.x * 2 - 1, v.y * 2 - 1, ndcZ});
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& s) const {
    PixelRect r = GetPixelRect();
    float w = r.width > 0 ? float(r.width) : 1.0f, h = r.height > 0 ? float(r.height) : 1.0f;
    return ViewportToWorldPoint({(s.x - float(r.x)) / w, (s.y - float(r.y)) / h, s.z});
}

void Camera::Render() {
    if (Renderer* r = GetWorld().Service<Renderer>()) r->RenderCamera(GetWorld(), *this);
}

// Custom projection and view matrices are not copied; any set on this camera stay in force.
void Camera::CopyFrom(const Camera& o) {
    depth = o.depth;
    fieldOfView = o.fieldOfView;
    nearClipPlane = o.nearClipPlane;
    farClipPlane = o.farClipPlane;
    orthographic = o.orthographic;
    orthographicSize = o.orthographicSize;
    rect = o.rect;
    cullingMask = o.cullingMask;
    clearFlags = o.clearFlags;
    backgroundColor = o.backgroundColor;
    skyMaterial = o.skyMaterial;
    renderShadows = o.renderShadows;
    seenPart = o.seenPart;
    aspect_ = o.aspect_;
}

}  // namespace rl
