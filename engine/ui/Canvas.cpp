/*
 * Works out how many screen pixels one canvas unit covers. A nested canvas climbs to its root,
 * which takes its scaler's or its own factor and multiplies it by one user scale shared by all
 * canvases.
 */
#include "engine/ui/Canvas.h"

#include "engine/render/Screen.h"
#include "engine/ui/CanvasScaler.h"

namespace rl {

namespace {
float g_userScale = 1.0f;
}

float Canvas::UserScale() { return g_userScale; }

void Canvas::SetUserScale(float scale) {
    // NaN fails both range comparisons below and would be stored as it is.
    if (scale != scale) return;
    g_userScale = scale < 0.5f ? 0.5f : (scale > 1.5f ? 1.5f : scale);
}

void Canvas::Describe(FieldTable<Canvas>& f) {
    f.Add("sortingOrder", &Canvas::sortingOrder).Add("scaleFactor", &Canvas::scaleFactor);
}

float Canvas::ScaleFactor() const {
    // A nested canvas shares its root's scale.
    if (!IsRoot()) {
        if (Canvas* root = GetTransform().Parent()->Object().GetComponentInParent<Canvas>()) return root->ScaleFactor();
    }
    float s = scaleFactor;
    if (auto* scaler = GetComponent<CanvasScaler>(); scaler && scaler->Enabled()) s = scaler->ComputeScaleFactor(Screen::Width(), Screen::Height());
    s *= g_userScale;
    // The floor keeps divisions by this factor finite, and NaN ends up here too because it fails
    // the comparison.
    return s > 1e-4f ? s : 1e-4f;
}

bool Canvas::IsRoot() const {
    Transform* p = GetTransform().Parent();
    return !p || !p->Object().GetComponentInParent<Canvas>();
}

Vector2 Canvas::ScreenSizeInCanvasUnits(const Canvas* canvas) {
    float s = canvas ? canvas->ScaleFactor() : 1.0f;
    return {float(Screen::Width()) / s, float(Screen::Height()) / s};
}

}  // namespace rl
