#pragma once
#include "engine/core/Component.h"
#include "engine/core/Field.h"
#include "engine/ui/Rect.h"

namespace rl {

class Canvas;

// The rectangle of a UI element, placed inside its parent's rectangle: the anchors mark a region of
// the parent in 0..1 (equal anchors: a point), the size delta is added to that region's size, the
// pivot (0..1 of the element) sits at the anchor reference point plus the anchored position. A root
// canvas's rectangle is the whole screen in canvas units (screen pixels / scale factor), so elements
// follow the window size.
class RectTransform : public Component {
    RL_COMPONENT(RectTransform)
public:
    static void Describe(FieldTable<RectTransform>& f);

    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 sizeDelta{100, 100};
    Vector2 anchoredPosition;

    // In canvas units from the canvas's bottom-left corner.
    Rect CanvasRect() const;
    // In screen pixels from the bottom-left corner of the window.
    Rect ScreenRect() const;
    // Relative to the pivot, in canvas units (x = -pivot.x * width, ...).
    Rect LocalRect() const;
    Vector2 Size() const { return CanvasRect().Size(); }

    // A screen point in this element's local space (canvas units from the pivot).
    Vector2 ScreenPointToLocalPoint(Vector2 screen) const;
    bool ContainsScreenPoint(Vector2 screen) const { return ScreenRect().Contains(screen); }

    // The nearest canvas at or above this element, and its scale factor (1 without one).
    Canvas* GetCanvas() const;
    float ScaleFactor() const;
    // The element's parent rectangle (another element, or the canvas), none for a root.
    RectTransform* ParentRect() const;

    // Shortcuts for code-built layouts.
    void SetAnchors(Vector2 min, Vector2 max) { anchorMin = min, anchorMax = max; }
    // Fills the parent with the given insets (left, bottom, right, top) in canvas units.
    void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);
    // A fixed-size box whose pivot sits at the anchor point.
    void Place(Vector2 anchor, Vector2 pivotPoint, Vector2 position, Vector2 size);
};

}  // namespace rl
