#pragma once
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/EventHandlers.h"
#include "game/input/ButtonAction.h"

namespace rl {
class Graphic;
}

namespace Pelotan {

// A press-and-hold touch button whose value rises while a pointer is down on it and falls once
// released, so touch throttle and steering ramp instead of snapping.
class UIButton : public rl::Component, public rl::IPointerDownHandler, public rl::IPointerUpHandler {
    RL_COMPONENT(UIButton)
public:
    ButtonAction buttonAction = ButtonAction::Accelerate;
    float inputValue = 0;
    float inputSensitivity = 1.5f;
    bool buttonPressed = false;

    static void Describe(rl::FieldTable<UIButton>& f);

    void OnPointerDown(rl::PointerEventData& e) override;
    void OnPointerUp(rl::PointerEventData& e) override;
    void OnFirstFrame() override;
    void OnUpdate() override;
    // A hidden button never hears its finger lift: it lets go when hidden.
    void OnDisable() override;

private:
    // The button's own picture grows more opaque as its value rises, so a thumb sees what it holds.
    rl::Ref<rl::Graphic> face_;
    float restAlpha_ = 1;
};

}  // namespace Pelotan
