#pragma once
#include <memory>
#include <string>

#include "engine/render/TextAnchor.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"

namespace rl {

class FontAtlas;

enum class HorizontalWrapMode { Wrap, Overflow };
RL_ENUM_NAMES(HorizontalWrapMode, "Wrap", "Overflow")
enum class VerticalWrapMode { Truncate, Overflow };
RL_ENUM_NAMES(VerticalWrapMode, "Truncate", "Overflow")

// A text in DejaVu Sans inside its rectangle: size in canvas units, colour with alpha, alignment,
// wrapping at the rectangle's width, lines below the rectangle dropped (Truncate) or drawn
// (Overflow), and best fit (the largest size between min and max that fits). Glyphs are baked at
// the on-screen pixel size so they stay crisp at every window size.
class Text : public Graphic {
    RL_COMPONENT(Text)
public:
    static void Describe(FieldTable<Text>& f);

    std::string text;
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;
    float lineSpacing = 1;

    // The size drawn (best fit applied).
    float EffectiveFontSize() const;
    TextLayoutResult ComputeLayout() const;
    float PreferredWidth() const { return TextLayout::Measure(text, float(fontSize)); }

    void Populate(UiGeometry& out) const override;
    // Bakes the glyphs at the size this text is drawn at now, so its first showing does not wait
    // for them (a bake at a large size takes tens of milliseconds); the atlas, or null without a rectangle.
    std::shared_ptr<FontAtlas> PrepareFont() const;

private:
    // The quads last laid out and everything they were laid out from.
    struct LaidOut {
        struct Key {
            std::string text;
            int fontSize;
            TextAnchor alignment;
            HorizontalWrapMode horizontalOverflow;
            VerticalWrapMode verticalOverflow;
            bool bestFit;
            int bestFitMin, bestFitMax;
            float lineSpacing;
            struct Rect screenRect;
            float scale;
            Color color;
            bool operator==(const Key&) const = default;
        };
        Key key{};
        UiGeometry geometry;
        bool valid = false;
    };
    static std::shared_ptr<FontAtlas> AtlasFor(float pixelSize);
    void Lay(const RectTransform* rt, const FontAtlas* reference, UiGeometry& out) const;
    mutable LaidOut laidOut_;
};

}  // namespace rl
