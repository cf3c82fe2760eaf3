#pragma once
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace rl {

class RectTransform;

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
RL_ENUM_NAMES(SliderDirection, "LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom")

// A value between minValue and maxValue set by pressing or dragging along the slider, or by moving
// along its direction with keys or pad (a tenth of the range per step, or 1 for whole numbers). The
// fill rectangle stretches to the value and the handle sits on it.
class Slider : public Selectable, public IDragHandler {
    RL_COMPONENT(Slider)
public:
    static void Describe(FieldTable<Slider>& f);

    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    SliderDirection direction = SliderDirection::LeftToRight;
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    float value = 0;
    UiEvent<float> onValueChanged;

    void SetValue(float v, bool notify = true);
    void SetValueWithoutNotify(float v) { SetValue(v, false); }
    float NormalizedValue() const;
    void SetNormalizedValue(float t, bool notify = true);

    void OnEnable() override;
    void OnUpdate() override;
    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnMove(AxisEventData& e) override;

private:
    float Clamped(float v) const;
    void UpdateVisuals();
    void SetFromPointer(Vector2 screen);
    bool Horizontal() const { return direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft; }
    bool Reversed() const { return direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom; }
};

}  // namespace rl
