#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Texture.h"

namespace rl {

// One laid-out glyph: a rectangle in text units (baseline at y = 0, y up, x right) and its place in
// the atlas texture.
struct GlyphQuad {
    float x0, y0, x1, y1;
    float u0, v0, u1, v1;
};

// Printable Latin-1 baked from a TrueType file into one alpha texture, for 3D text and the UI.
class FontAtlas {
public:
    // nullptr with a logged error when the file is missing or not a font.
    static std::shared_ptr<FontAtlas> Load(const std::string& ttfPath, float pixelHeight);
    // DejaVu Sans from the system, baked once per size.
    static std::shared_ptr<FontAtlas> Default(float pixelHeight = 48);

    const std::shared_ptr<Texture>& Atlas() const { return atlas_; }
    float PixelHeight() const { return pixelHeight_; }
    float Ascent() const { return ascent_; }
    float Descent() const { return descent_; }  // negative, below the baseline
    float LineHeight() const { return lineHeight_; }

    // Appends one quad per visible glyph of a single line of UTF-8 text starting at x = 0, in pixels
    // of the baked size; returns the advance width. Characters outside Latin-1 show as '?'.
    float Layout(std::string_view utf8, std::vector<GlyphQuad>& out) const;
    float MeasureWidth(std::string_view utf8) const;

private:
    struct Glyph {
        float x0, y0, x1, y1, u0, v0, u1, v1, advance;
        bool visible;
    };
    std::shared_ptr<Texture> atlas_;
    std::vector<Glyph> glyphs_;  // code points 0..255
    float pixelHeight_ = 0, ascent_ = 0, descent_ = 0, lineHeight_ = 0;
};

}  // namespace rl
