/*
 * Rewrites a graphic's mesh so that recoloured, shifted copies come before the original.
 * ModifyMesh converts the distance to screen pixels, and AddCopies emits one full copy per offset,
 * then the untouched original, so it draws on top.
 */
#include "engine/ui/Shadow.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace rl {

void Shadow::Describe(FieldTable<Shadow>& f) { DescribeShadow(f); }

Vector2 Shadow::PixelDistance(const Graphic& graphic) const {
    float s = graphic.Rect() ? graphic.Rect()->ScaleFactor() : 1.0f;
    return effectDistance * s;
}

void Shadow::AddCopies(UiGeometry& g, const std::vector<Vector2>& offsets) const {
    std::vector<UiVertex> original = g.vertices;
    std::vector<uint32_t> originalIndices = g.indices;
    g.vertices.clear();
    g.indices.clear();
    auto n = uint32_t(original.size());
    uint32_t copy = 0;
    for (Vector2 d : offsets) {
        for (UiVertex v : original) {
            v.x += d.x;
            v.y += d.y;
            // An effect alpha of 0.5 on a vertex with alpha 128 gives about 0.25, so the shadow
            // fades with its graphic.
            float alpha = effectColor.a * (useGraphicAlpha ? float(v.a) / 255.0f : 1.0f);
            v.r = ColorByte(effectColor.r), v.g = ColorByte(effectColor.g), v.b = ColorByte(effectColor.b), v.a = ColorByte(alpha);
            g.vertices.push_back(v);
        }
        for (uint32_t i : originalIndices) g.indices.push_back(i + copy * n);
        ++copy;
    }
    g.vertices.insert(g.vertices.end(), original.begin(), original.end());
    // By now copy equals the number of offsets, so these indices point past all the copies.
    for (uint32_t i : originalIndices) g.indices.push_back(i + copy * n);
}

void Shadow::ModifyMesh(UiGeometry& g, const Graphic& graphic) const {
    if (g.vertices.empty()) return;
    AddCopies(g, {PixelDistance(graphic)});
}

}  // namespace rl
