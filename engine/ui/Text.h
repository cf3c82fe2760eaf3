#pragma once
#include <string>

#include "engine/render/TextAnchor.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"

namespace rl {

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
};

}  // namespace rl
