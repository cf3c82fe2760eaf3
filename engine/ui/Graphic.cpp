/*
 * Build empties the geometry, lets the subclass fill it, turns it about the pivot and then passes
 * it to each enabled mesh effect.
 */
#include "engine/ui/Graphic.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/ui/MeshEffect.h"
#include "engine/ui/RectTransform.h"

namespace rl {

RectTransform* Graphic::Rect() const { return GetComponent<RectTransform>(); }

void Graphic::Rotate(UiGeometry& out) const {
    // Only a turn in the screen's plane (about z) is drawn; pointers still hit the unturned rectangle.
    if (out.vertices.empty()) return;
    const Quaternion q = GetTransform().Rotation();
    if (q.x == 0 && q.y == 0 && q.z == 0) return;
    const float degrees = q.EulerAngles().z;
    RectTransform* rt = Rect();
    if (!rt) return;
    const struct Rect r = rt->ScreenRect();
    const Vector2 pivot{r.x + rt->pivot.x * r.width, r.y + rt->pivot.y * r.height};
    const float a = degrees * 3.14159265f / 180.0f;
    const float c = std::cos(a), s = std::sin(a);
    for (UiVertex& v : out.vertices) {
        // Both offsets are taken before v changes. At 90 degrees a vertex 10 right of the pivot
        // lands 10 above it.
        const float dx = v.x - pivot.x, dy = v.y - pivot.y;
        v.x = pivot.x + dx * c - dy * s;
        v.y = pivot.y + dx * s + dy * c;
    }
}

void Graphic::Build(UiGeometry& out) const {
    out.Clear();
    Populate(out);
    Rotate(out);
    // Effects receive vertices that are already turned, so what they add is not rotated again.
    for (MeshEffect* e : Object().GetComponents<MeshEffect>())
        if (e->Enabled()) e->ModifyMesh(out, *this);
}

}  // namespace rl
