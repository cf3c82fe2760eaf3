#pragma once
#include "engine/core/Component.h"
#include "engine/core/Field.h"
#include "engine/math/Vector2.h"

namespace rl {

enum class UiScaleMode { ConstantPixelSize, ScaleWithScreenSize };
RL_ENUM_NAMES(UiScaleMode, "ConstantPixelSize", "ScaleWithScreenSize")
enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };
RL_ENUM_NAMES(ScreenMatchMode, "MatchWidthOrHeight", "Expand", "Shrink")

// Sets its canvas's scale so a layout made for one reference resolution keeps its proportions on
// any screen: matching width (0), height (1) or a blend in between, or the whole reference kept
// visible (Expand) or the screen kept filled (Shrink).
class CanvasScaler : public Component {
    RL_COMPONENT(CanvasScaler)
public:
    static void Describe(FieldTable<CanvasScaler>& f);

    UiScaleMode uiScaleMode = UiScaleMode::ScaleWithScreenSize;
    float scaleFactor = 1;  // ConstantPixelSize
    Vector2 referenceResolution{1280, 720};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::Expand;  // the whole layout stays on screen in any shape
    float matchWidthOrHeight = 0.5f;

    float ComputeScaleFactor(int screenWidth, int screenHeight) const;
};

}  // namespace rl
