#pragma once
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/vehicle/controlHub.h"
#include "engine/math/Vector3.h"
#include "engine/ui/EventHandlers.h"

namespace rl {
class Image;
}

namespace Pelotan {


// Two on-screen sticks and named buttons that write the hub of the "gameScenario" object directly:
// the right stick steers and rides (throttle minus brake), the left one leans the rider.
class mobileControls : public rl::Component,
                       public rl::IDragHandler,
                       public rl::IPointerDownHandler,
                       public rl::IPointerUpHandler {
    RL_COMPONENT(mobileControls)
public:
    rl::Ref<rl::Image> bgImgJoyRight;
    rl::Ref<rl::Image> bgImgJoyLeft;
    rl::Ref<rl::Image> joystickImg;
    rl::Ref<rl::Image> joystickImgLeft;
    rl::Vector3 inputVector;
    rl::Vector3 inputVectorLeft;
    bool rearBrakeOn = false;
    bool restartBike = false;
    rl::Ref<rl::SceneObject> ctrlHub;
    rl::Ref<controlHub> outsideControls;

    static void Describe(rl::FieldTable<mobileControls>& f);

    void OnFirstFrame() override;
    void OnDrag(rl::PointerEventData& e) override;
    void OnPointerDown(rl::PointerEventData& e) override;
    void OnPointerUp(rl::PointerEventData& e) override;

private:
    // The stick deflection of a screen point in a background whose pivot is its bottom-right corner,
    // at most 1 long; false when the point is outside it.
    static bool Deflection(rl::Image* background, rl::Vector2 screen, rl::Vector3& out);
    static void PlaceKnob(rl::Image* knob, rl::Image* background, const rl::Vector3& v);
};

}  // namespace Pelotan
