#pragma once
#include <string>
#include <vector>

#include "engine/math/Vector2.h"

namespace rl {

class FontAtlas;

// Lines of a text broken to fit a box, measured in canvas units for one font size. Measuring uses
// one reference bake of the UI font scaled to the size, so layout is the same at every window size
// and needs no GPU.
struct TextLayoutResult {
    struct Line {
        std::string text;
        float width = 0;
    };
    std::vector<Line> lines;
    float fontSize = 0;
    float lineHeight = 0;   // baseline to baseline, line spacing included
    float ascent = 0;       // top of the line box to the baseline
    float height = 0;       // all lines
    float width = 0;        // widest line
    bool fits = true;       // every line within the box's width and all lines within its height
};

class TextLayout {
public:
    // Breaks text at spaces (and inside words longer than the box) when wrap is set, always at '\n'.
    static TextLayoutResult Layout(const std::string& text, float fontSize, Vector2 box, bool wrap, float lineSpacing = 1);
    static float Measure(const std::string& text, float fontSize);
    // The byte just past the UTF-8 character that starts at byte i.
    static size_t NextCharEnd(const std::string& s, size_t i);
    // The largest whole size in [minSize, maxSize] at which the text fits (minSize when none does).
    static int BestFit(const std::string& text, Vector2 box, bool wrap, float lineSpacing, int minSize, int maxSize);
    // The reference bake; nullptr (logged once by the font loader) without the font file.
    static const FontAtlas* Reference();
    static float ReferenceSize() { return 64; }
};

}  // namespace rl
