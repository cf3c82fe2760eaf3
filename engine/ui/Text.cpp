/*
 * Turns a string into textured glyph quads in screen pixels. ComputeLayout breaks the text into
 * lines in canvas units, Lay places them on screen, and Populate keeps the quads in laidOut_ and
 * appends them to the caller's geometry. Line widths and advances come from the reference font
 * while the visible shapes come from an atlas baked near the drawn size, so the spacing does not
 * depend on which bake is used.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/render/FontAtlas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLayout.h"

namespace rl {

namespace {

// Smaller text scales the 6 px bake down.
constexpr int kMinBakeSize = 6;
constexpr int kMaxBakeSize = 128;  // larger text scales the 128 px bake up

}  // namespace

void Text::Describe(FieldTable<Text>& f) {
    DescribeGraphic(f);
    f.Add("text", &Text::text)
        .Add("fontSize", &Text::fontSize)
        .Add("alignment", &Text::alignment)
        .Add("horizontalOverflow", &Text::horizontalOverflow)
        .Add("verticalOverflow", &Text::verticalOverflow)
        .Add("resizeTextForBestFit", &Text::resizeTextForBestFit)
        .Add("resizeTextMinSize", &Text::resizeTextMinSize)
        .Add("resizeTextMaxSize", &Text::resizeTextMaxSize)
        .Add("lineSpacing", &Text::lineSpacing);
}

float Text::EffectiveFontSize() const {
    // A negative size becomes 0, for which the layout returns no lines.
    if (!resizeTextForBestFit) return float(std::max(0, fontSize));
    RectTransform* rt = Rect();
    Vector2 box = rt ? rt->Size() : Vector2{};
    return float(TextLayout::BestFit(text, box, horizontalOverflow == HorizontalWrapMode::Wrap, lineSpacing,
                                     resizeTextMinSize, resizeTextMaxSize));
}

TextLayoutResult Text::ComputeLayout() const {
    RectTransform* rt = Rect();
    Vector2 box = rt ? rt->Size() : Vector2{};
    TextLayoutResult r = TextLayout::Layout(text, EffectiveFontSize(), box, horizontalOverflow == HorizontalWrapMode::Wrap, lineSpacing);
    if (verticalOverflow == VerticalWrapMode::Truncate && !r.lines.empty()) {
        // Keep the lines that fit whole inside the rectangle.
        float natural = r.height - r.lineHeight * float(r.lines.size() - 1);
        size_t keep = 0;
        while (keep < r.lines.size() && r.lineHeight * float(keep) + natural <= box.y + 0.01f) ++keep;
        // Only lines and height are cut down; width and fits still describe the full text.
        r.lines.resize(keep);
        r.height = keep ? r.lineHeight * float(keep - 1) + natural : 0;
    }
    return r;
}

std::shared_ptr<FontAtlas> Text::AtlasFor(float pixelSize) {
    // Rounds to whole pixels so that nearby sizes share a bake: 17.6 px asks for 18, and Lay
    // scales the difference away.
    return FontAtlas::Default(float(std::clamp(int(std::lround(pixelSize)), kMinBakeSize, kMaxBakeSize)));
}

std::shared_ptr<FontAtlas> Text::PrepareFont() const {
    // A text shown later (a countdown, a result) is often empty until then: its set size still tells the bake.
    RectTransform* rt = Rect();
    return rt ? AtlasFor(EffectiveFontSize() * rt->ScaleFactor()) : nullptr;
}

void Text::Populate(UiGeometry& out) const {
    RectTransform* rt = Rect();
    const FontAtlas* ref = TextLayout::Reference();
    if (!rt || !ref || text.empty()) return;
    // Most texts of a screen stay as they are for many frames: their quads are laid out once.
    const LaidOut::Key key{text, fontSize, alignment, horizontalOverflow, verticalOverflow, resizeTextForBestFit,
                           resizeTextMinSize, resizeTextMaxSize, lineSpacing, rt->ScreenRect(), rt->ScaleFactor(), DrawColor()};
    // Populate is const yet rewrites the mutable laidOut_ here, so two threads must not populate
    // the same text at once.
    if (!laidOut_.valid || !(laidOut_.key == key)) {
        laidOut_.geometry.Clear();
        Lay(rt, ref, laidOut_.geometry);
        laidOut_.key = key;
        laidOut_.valid = true;
    }
    const UiGeometry& g = laidOut_.geometry;
    if (g.vertices.empty()) return;
    const auto base = uint32_t(out.vertices.size());
    out.vertices.insert(out.vertices.end(), g.vertices.begin(), g.vertices.end());
    // The kept indices count from 0, so they shift by the vertices already in out: with 8 there,
    // index 2 becomes 10.
    for (uint32_t i : g.indices) out.indices.push_back(base + i);
    out.texture = g.texture;
}

void Text::Lay(const RectTransform* rt, const FontAtlas* ref, UiGeometry& out) const {
    TextLayoutResult layout = ComputeLayout();
    if (layout.lines.empty()) return;
    float scale = rt->ScaleFactor();
    // The struct keyword is needed because the member function Rect() hides the type name in this
    // class.
    struct Rect r = rt->ScreenRect();
    float pixelSize = layout.fontSize * scale;
    auto atlas = AtlasFor(pixelSize);
    if (!atlas) return;
    out.texture = atlas->Atlas();
    // Text 200 px high drawn from a 128 px bake gets a scale of 1.5625.
    float glyphScale = pixelSize / atlas->PixelHeight();    // screen pixels per baked pixel
    float advanceScale = pixelSize / ref->PixelHeight();    // screen pixels per reference pixel

    // The alignment value counts through rows of three: 5 gives column 2 and row 1, right-aligned
    // at middle height.
    int column = int(alignment) % 3, row = int(alignment) / 3;
    float height = layout.height * scale;
    // The y axis points up and top is the upper edge of the text block. Centring 40 px of text in
    // a 100 px box at y 0 gives 70, leaving 30 above and below.
    float top = row == 0 ? r.YMax() : (row == 1 ? r.y + (r.height + height) * 0.5f : r.y + height);
    Color c = DrawColor();
    std::vector<GlyphQuad> quads;
    for (size_t li = 0; li < layout.lines.size(); ++li) {
        const auto& line = layout.lines[li];
        float w = line.width * scale;
        float x = column == 0 ? r.x : (column == 1 ? r.x + (r.width - w) * 0.5f : r.XMax() - w);
        // Whole pixels keep the glyphs sharp.
        x = std::round(x);
        // Each baseline is rounded from the exact top, so rounding errors do not add up from line
        // to line.
        float baseline = std::round(top - layout.ascent * scale - layout.lineHeight * scale * float(li));
        for (size_t i = 0; i < line.text.size();) {
            size_t e = TextLayout::NextCharEnd(line.text, i);
            std::string ch = line.text.substr(i, e - i);
            quads.clear();
            // Only the advance is wanted from the reference font; its quads are cleared before the
            // atlas supplies the ones drawn.
            float advance = ref->Layout(ch, quads) * advanceScale;
            quads.clear();
            atlas->Layout(ch, quads);
            for (const GlyphQuad& q : quads)
                out.AddQuad({x + q.x0 * glyphScale, baseline + q.y0 * glyphScale}, {x + q.x1 * glyphScale, baseline + q.y1 * glyphScale},
                            {q.u0, q.v0}, {q.u1, q.v1}, c);
            x += advance;
            i = e;
        }
    }
}

}  // namespace rl
