/*
 * Mirrors the shadow's pixel distance into its four sign combinations and adds the copies in one
 * call.
 */
#include "engine/ui/Outline.h"

namespace rl {

void Outline::Describe(FieldTable<Outline>& f) { DescribeShadow(f); }

void Outline::ModifyMesh(UiGeometry& g, const Graphic& graphic) const {
    if (g.vertices.empty()) return;
    Vector2 d = PixelDistance(graphic);
    AddCopies(g, {{d.x, d.y}, {d.x, -d.y}, {-d.x, d.y}, {-d.x, -d.y}});
}

}  // namespace rl
