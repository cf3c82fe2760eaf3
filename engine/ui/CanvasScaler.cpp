#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

namespace rl {

void CanvasScaler::Describe(FieldTable<CanvasScaler>& f) {
    f.Add("uiScaleMode", &CanvasScaler::uiScaleMode)
        .Add("scaleFactor", &CanvasScaler::scaleFactor)
        .Add("referenceResolution", &CanvasScaler::referenceResolution)
        .Add("screenMatchMode", &CanvasScaler::screenMatchMode)
        .Add("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
}

float CanvasScaler::ComputeScaleFactor(int screenWidth, int screenHeight) const {
    if (uiScaleMode == UiScaleMode::ConstantPixelSize) return scaleFactor;
    // A zero or negative reference would divide by zero: fall back to pixels.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
    float sx = float(std::max(1, screenWidth)) / referenceResolution.x;
    float sy = float(std::max(1, screenHeight)) / referenceResolution.y;
    switch (screenMatchMode) {
        case ScreenMatchMode::Expand: return std::min(sx, sy);
        case ScreenMatchMode::Shrink: return std::max(sx, sy);
        default: {
            // Blend in log space so that doubling one side and halving the other cancel out.
            float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
            return std::exp2(std::log2(sx) * (1 - m) + std::log2(sy) * m);
        }
    }
}

}  // namespace rl
