/*
 * Turns a string into a mesh of textured quads, one per laid-out glyph, and hands it to the
 * renderer as a single draw. CollectDraws asks GetMesh for the mesh, which compares the public
 * fields with the values of the last build and runs Rebuild only when one differs. Layout is done
 * in the font atlas's baked pixels with y pointing up, and is scaled to metres as the vertices are
 * written. The first build also fetches the font and, if no material was set, makes one that
 * samples the atlas.
 */
#include "engine/render/TextMesh.h"

#include "engine/render/Camera.h"

namespace rl {

namespace {
constexpr float kBakedPixels = 64;
}

void TextMesh::Describe(FieldTable<TextMesh>& f) {
    f.Add("text", &TextMesh::text)
        .Add("fontSize", &TextMesh::fontSize)
        .Add("characterSize", &TextMesh::characterSize)
        .Add("lineSpacing", &TextMesh::lineSpacing)
        .Add("anchor", &TextMesh::anchor)
        .Add("alignment", &TextMesh::alignment)
        .Add("color", &TextMesh::color)
        .Add("castShadows", &TextMesh::castShadows);
}

TextMesh::TextMesh() : mesh_(std::make_shared<Mesh>("Text")) {
    castShadows = false;
    receiveShadows = false;
}

Mesh& TextMesh::GetMesh() {
    // The built font size starts at -1, so a new object with default fields is built on the first
    // call.
    if (builtText_ != text || builtFontSize_ != fontSize || builtCharacterSize_ != characterSize ||
        builtLineSpacing_ != lineSpacing || builtAnchor_ != anchor || builtAlignment_ != alignment || builtColor_ != color)
        Rebuild();
    return *mesh_;
}

void TextMesh::Rebuild() {
    // The values are recorded before the font is looked for, so a build without a font also counts
    // as done and is not repeated on every call.
    builtText_ = text, builtFontSize_ = fontSize, builtCharacterSize_ = characterSize, builtLineSpacing_ = lineSpacing;
    builtAnchor_ = anchor, builtAlignment_ = alignment, builtColor_ = color;
    if (!font_) {
        font_ = FontAtlas::Default(kBakedPixels);
        // A material assigned before the first build is kept; the font material only fills an
        // empty list.
        if (font_ && sharedMaterials.empty()) {
            auto m = std::make_shared<Material>("Font Material", ShaderKind::UnlitTransparent);
            m->SetTexture("_MainTex", font_->Atlas());
            sharedMaterials.push_back(m);
        }
    }
    Mesh& m = *mesh_;
    m.vertices.clear(), m.uv.clear(), m.colors.clear(), m.normals.clear(), m.indices.clear();
    // The arrays are already cleared here, so without a font the mesh is empty and CollectDraws
    // adds nothing.
    if (!font_) {
        m.Changed();
        return;
    }
    // Baked pixels to metres.
    float scale = float(fontSize > 0 ? fontSize : 13) * characterSize * 0.1f / font_->LineHeight();
    float lineStep = font_->LineHeight() * lineSpacing;
    std::vector<std::string> lines;
    // There is at least one line, even for empty text, so lines.size() - 1 below cannot wrap.
    // "A\n" gives "A" and an empty second line that still adds height.
    for (size_t start = 0;;) {
        size_t nl = text.find('\n', start);
        lines.push_back(text.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    float blockWidth = 0;
    std::vector<float> widths;
    for (auto& l : lines) {
        widths.push_back(font_->MeasureWidth(l));
        blockWidth = std::max(blockWidth, widths.back());
    }
    float blockHeight = font_->LineHeight() + lineStep * float(lines.size() - 1);
    // The enum runs row by row in threes: MiddleRight is 5, so col is 2 and row is 1. Reordering
    // TextAnchor would break this.
    int col = int(anchor) % 3, row = int(anchor) / 3;
    float ox = col == 0 ? 0 : (col == 1 ? -blockWidth * 0.5f : -blockWidth);
    // Lines run down from top: an upper anchor hangs the block below the origin, a lower one
    // stands it on the origin.
    float top = row == 0 ? 0 : (row == 1 ? blockHeight * 0.5f : blockHeight);
    std::vector<GlyphQuad> quads;
    for (size_t li = 0; li < lines.size(); ++li) {
        quads.clear();
        font_->Layout(lines[li], quads);
        // Alignment shifts a line within the widest line's width, while ox moves the whole block,
        // so the two work independently.
        float ax = alignment == TextAlignment::Left ? 0
                   : alignment == TextAlignment::Center ? (blockWidth - widths[li]) * 0.5f
                                                         : blockWidth - widths[li];
        float baseline = top - font_->Ascent() - lineStep * float(li);
        for (auto& q : quads) {
            uint32_t b = uint32_t(m.vertices.size());
            float x0 = (q.x0 + ax + ox) * scale, x1 = (q.x1 + ax + ox) * scale;
            float y0 = (q.y0 + baseline) * scale, y1 = (q.y1 + baseline) * scale;
            m.vertices.insert(m.vertices.end(), {{x0, y0, 0}, {x0, y1, 0}, {x1, y0, 0}, {x1, y1, 0}});
            m.uv.insert(m.uv.end(), {{q.u0, q.v0}, {q.u0, q.v1}, {q.u1, q.v0}, {q.u1, q.v1}});
            for (int k = 0; k < 4; ++k) {
                m.colors.push_back(color);
                m.normals.push_back({0, 0, -1});
            }
            // Both triangles share the edge b + 1 to b + 2 and wind the same way, as the draw is
            // not two-sided.
            m.indices.insert(m.indices.end(), {b, b + 1, b + 2, b + 2, b + 1, b + 3});
        }
    }
    m.Changed();
}

Matrix4x4 TextMesh::Model() const {
    const Transform& t = GetTransform();
    return Matrix4x4::TRS(t.Position(), t.Rotation(), t.LossyScale());
}

Bounds TextMesh::WorldBounds() const { return mesh_->LocalBounds().Transformed(Model()); }

void TextMesh::CollectDraws(const Camera&, std::vector<DrawItem>& out) {
    // GetMesh has to run before the material check, since the first build may be what supplies the
    // material.
    Mesh& m = GetMesh();
    if (m.indices.empty() || sharedMaterials.empty() || !sharedMaterials[0]) return;
    DrawItem d;
    d.mesh = &m;
    d.material = sharedMaterials[0].get();
    d.model = Model();
    // The item holds plain pointers to this object, its mesh and its material, so they must
    // outlive the draw list.
    d.owner = this;
    d.twoSided = false;
    out.push_back(d);
}

}  // namespace rl
