#pragma once
#include "engine/core/Component.h"
#include "engine/core/Field.h"
#include "engine/math/Vector2.h"

namespace rl {

// The root of a UI tree, drawn over the 3D view. Canvases draw by sorting order (higher on top),
// then by creation; inside one canvas, later siblings draw over earlier ones and children over
// their parent.
class Canvas : public Component {
    RL_COMPONENT(Canvas)
public:
    static void Describe(FieldTable<Canvas>& f);

    int sortingOrder = 0;
    // Used when the canvas has no CanvasScaler.
    float scaleFactor = 1;

    // Screen pixels per canvas unit (from the CanvasScaler on this object, when there is one).
    float ScaleFactor() const;
    bool IsRoot() const;
    // The player's size for every canvas, a factor on top of each one's own scale (0.5 to 1.5).
    static float UserScale();
    static void SetUserScale(float scale);
    // The screen's size divided by the canvas's scale factor (1 without a canvas).
    static Vector2 ScreenSizeInCanvasUnits(const Canvas* canvas);
};

}  // namespace rl
