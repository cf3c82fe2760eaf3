/*
 * Keeps a value within a range and mirrors it in the anchors of the fill and handle rectangles.
 * Pointer positions and moves along the slider's axis end in SetValue, which clamps, stores,
 * updates the visuals and then notifies. OnEnable and OnUpdate take the same path silently.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/RectTransform.h"

namespace rl {

void Slider::Describe(FieldTable<Slider>& f) {
    DescribeSelectable(f);
    f.Add("fillRect", &Slider::fillRect)
        .Add("handleRect", &Slider::handleRect)
        .Add("direction", &Slider::direction)
        .Add("minValue", &Slider::minValue)
        .Add("maxValue", &Slider::maxValue)
        .Add("wholeNumbers", &Slider::wholeNumbers)
        .Add("value", &Slider::value);
}

float Slider::Clamped(float v) const {
    // The range may be given backwards; std::clamp needs its lower bound first.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    // NaN and both infinities become the lower bound.
    if (!std::isfinite(v)) v = lo;
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValue(float v, bool notify) {
    float next = Clamped(v);
    bool changed = next != value;
    value = next;
    UpdateVisuals();
    // Listeners run last, when value and visuals already agree.
    if (changed && notify) onValueChanged.Invoke(value);
}

float Slider::NormalizedValue() const {
    // An empty range would divide by zero below. A backwards one works: from 10 to 0, the value
    // 7.5 gives 0.25.
    if (minValue == maxValue) return 0;
    return std::clamp((value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t, bool notify) { SetValue(minValue + (maxValue - minValue) * std::clamp(t, 0.0f, 1.0f), notify); }

void Slider::UpdateVisuals() {
    float t = NormalizedValue();
    int axis = Horizontal() ? 0 : 1;
    auto set = [&](Vector2& v, float x) { (axis == 0 ? v.x : v.y) = x; };
    if (RectTransform* fill = fillRect.Get()) {
        Vector2 mn{0, 0}, mx{1, 1};
        // At 0.3 the fill spans 0 to 0.3 of its parent, or 0.7 to 1 when reversed.
        if (Reversed()) set(mn, 1 - t);
        else set(mx, t);
        fill->anchorMin = mn;
        fill->anchorMax = mx;
    }
    if (RectTransform* handle = handleRect.Get()) {
        Vector2 mn{0, 0}, mx{1, 1};
        float at = Reversed() ? 1 - t : t;
        set(mn, at);
        set(mx, at);
        // Both anchors are equal along the axis, so the handle's own size delta sets its length
        // there.
        handle->anchorMin = mn;
        handle->anchorMax = mx;
    }
}

void Slider::OnEnable() { SetValue(value, false); }

void Slider::OnUpdate() {
    Selectable::OnUpdate();
    SetValue(value, false);  // keeps visuals right when range or value were written directly
}

// Along the area the handle or the fill moves in (their parent), else the slider itself.
void Slider::SetFromPointer(Vector2 screen) {
    RectTransform* area = nullptr;
    if (RectTransform* h = handleRect.Get()) area = h->ParentRect();
    if (!area)
        if (RectTransform* f = fillRect.Get()) area = f->ParentRect();
    if (!area) area = GetComponent<RectTransform>();
    if (!area) return;
    Rect r = area->ScreenRect();
    float t = Horizontal() ? (r.width > 0 ? (screen.x - r.x) / r.width : 0) : (r.height > 0 ? (screen.y - r.y) / r.height : 0);
    if (Reversed()) t = 1 - t;
    // A pointer dragged past either end gives a fraction outside 0..1, which SetNormalizedValue
    // clamps.
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(PointerEventData& e) {
    // The base goes first to take the selection and the pressed state before the value jumps to
    // the pointer.
    Selectable::OnPointerDown(e);
    if (IsInteractable()) SetFromPointer(e.position);
}

void Slider::OnDrag(PointerEventData& e) {
    if (IsInteractable()) SetFromPointer(e.position);
}

void Slider::OnMove(AxisEventData& e) {
    if (!IsInteractable()) return Selectable::OnMove(e);
    float step = wholeNumbers ? 1.0f : (maxValue - minValue) * 0.1f;
    bool horizontalMove = e.moveDir == MoveDirection::Left || e.moveDir == MoveDirection::Right;
    // A move across the slider's axis navigates to a neighbour instead of changing the value.
    if (horizontalMove != Horizontal()) return Selectable::OnMove(e);
    bool towardsMax = e.moveDir == MoveDirection::Right || e.moveDir == MoveDirection::Up;
    // On a right-to-left slider, Left raises the value; on a top-to-bottom one, Down does.
    if (Reversed()) towardsMax = !towardsMax;
    SetValue(value + (towardsMax ? step : -step));
}

}  // namespace rl
