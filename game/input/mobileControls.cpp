/*
 * Pointer events are turned into stick vectors and flags on the hub, which is found once on the
 * first frame. A press on a stick goes through the same path as a drag: the screen half picks the
 * stick, the point becomes a deflection, then the knob and the hub follow it. Presses on other
 * named objects set hub flags directly. A lift clears the sticks and the held flags together.
 */
#include "game/input/mobileControls.h"

#include "engine/core/World.h"
#include "engine/render/Screen.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "game/vehicle/controlHub.h"

namespace Pelotan {

void mobileControls::Describe(rl::FieldTable<mobileControls>& f) {
    f.Add("bgImgJoyRight", &mobileControls::bgImgJoyRight)
        .Add("bgImgJoyLeft", &mobileControls::bgImgJoyLeft)
        .Add("joystickImg", &mobileControls::joystickImg)
        .Add("joystickImgLeft", &mobileControls::joystickImgLeft)
        .Add("inputVector", &mobileControls::inputVector)
        .Add("inputVectorLeft", &mobileControls::inputVectorLeft)
        .Add("rearBrakeOn", &mobileControls::rearBrakeOn)
        .Add("restartBike", &mobileControls::restartBike)
        .Add("ctrlHub", &mobileControls::ctrlHub)
        .Add("outsideControls", &mobileControls::outsideControls);
}

namespace {
// The knob has to be the first child of its background; with no children, or no image on that
// child, the result is null and the stick works without a moving knob.
rl::Image* FirstChildImage(rl::Image* background) {
    if (!background || background->GetTransform().Children().empty()) return nullptr;
    return background->GetTransform().Children().front()->Object().GetComponent<rl::Image>();
}
}  // namespace

void mobileControls::OnFirstFrame() {
    ctrlHub.Reset(GetWorld().FindByName("gameScenario"));
    outsideControls.Reset(ctrlHub ? ctrlHub->GetComponent<controlHub>() : nullptr);
    joystickImg.Reset(FirstChildImage(bgImgJoyRight.Get()));
    joystickImgLeft.Reset(FirstChildImage(bgImgJoyLeft.Get()));
}

// On failure `out` is left untouched, so callers may use it only after a true result.
bool mobileControls::Deflection(rl::Image* background, rl::Vector2 screen, rl::Vector3& out) {
    auto* rect = background ? background->GetComponent<rl::RectTransform>() : nullptr;
    if (!rect || !rect->ContainsScreenPoint(screen)) return false;
    const rl::Vector2 size = rect->Size();
    if (size.x <= 0 || size.y <= 0) return false;
    const rl::Vector2 local = rect->ScreenPointToLocalPoint(screen);
    // With the pivot at the bottom right, local x runs from -width to 0 and local y from 0 to
    // height. In a 200 by 200 background the point (-50, 150) gives x = -0.5 + 1 = 0.5 and z = 1.5
    // - 1 = 0.5; the centre (-100, 100) gives 0 and 0.
    rl::Vector3 v{2 * local.x / size.x + 1, 0, 2 * local.y / size.y - 1};
    // A corner is as far as straight ahead, not 1.41 times it.
    if (v.Magnitude() > 1) v = v.Normalized();
    out = v;
    return true;
}

void mobileControls::PlaceKnob(rl::Image* knob, rl::Image* background, const rl::Vector3& v) {
    auto* k = knob ? knob->GetComponent<rl::RectTransform>() : nullptr;
    auto* bg = background ? background->GetComponent<rl::RectTransform>() : nullptr;
    if (!k) return;
    // A missing background counts as size zero, which puts the knob at its anchor.
    const rl::Vector2 size = bg ? bg->Size() : rl::Vector2{};
    k->anchoredPosition = {v.x * size.x / 2, v.z * size.y / 2};
}

void mobileControls::OnDrag(rl::PointerEventData& e) {
    // Integer division comes first, so a width of 1281 gives 640; a point exactly on this line
    // moves neither stick.
    const float half = float(rl::Screen::Width() / 2);
    controlHub* hub = outsideControls.Get();
    rl::Vector3 v;
    if (e.position.x > half && Deflection(bgImgJoyRight.Get(), e.position, v)) {
        inputVector = v;
        PlaceKnob(joystickImg.Get(), bgImgJoyRight.Get(), v);
        if (hub) {
            hub->Vertical = v.z;
            hub->Horizontal = v.x;
        }
    }
    // The left stick also needs the point to be below 170 in y. A drag that leaves a stick's area
    // writes nothing, so the last deflection stays until the pointer lifts.
    if (e.position.x < half && e.position.y < 170 && Deflection(bgImgJoyLeft.Get(), e.position, v)) {
        inputVectorLeft = v;
        PlaceKnob(joystickImgLeft.Get(), bgImgJoyLeft.Get(), v);
        if (hub) {
            hub->VerticalMassShift = v.z;
            hub->HorizontalMassShift = v.x;
        }
    }
}

void mobileControls::OnPointerDown(rl::PointerEventData& e) {
    // The object now under the pointer is preferred; the one first pressed is the fallback.
    rl::SceneObject* under = e.pointerCurrentRaycast ? e.pointerCurrentRaycast.Get() : e.rawPointerPress.Get();
    if (!under) return;
    const std::string& name = under->Name();
    if (name == "Stick") {
        // Deflects the stick at the moment of touch, before the finger has moved.
        OnDrag(e);
        return;
    }
    controlHub* hub = outsideControls.Get();
    if (!hub) return;
    if (name == "Button_X") hub->rearBrakeOn = true;
    else if (name == "Button_R") hub->restartBike = true;
    else if (name == "Button_Rf") hub->fullRestartBike = true;
    else if (name == "Button_E") hub->ESPMode = !hub->ESPMode;
    else if (name == "Button_rev") hub->reverse = true;
}

void mobileControls::OnPointerUp(rl::PointerEventData&) {
    inputVector = {};
    inputVectorLeft = {};
    PlaceKnob(joystickImg.Get(), bgImgJoyRight.Get(), {});
    PlaceKnob(joystickImgLeft.Get(), bgImgJoyLeft.Get(), {});
    controlHub* hub = outsideControls.Get();
    if (!hub) return;
    // ESPMode is missing here on purpose of its kind: it is a toggle, flipped per press, while
    // these flags last only as long as the hold.
    hub->rearBrakeOn = hub->restartBike = hub->fullRestartBike = hub->reverse = false;
    hub->Vertical = hub->Horizontal = hub->VerticalMassShift = hub->HorizontalMassShift = 0;
}

}  // namespace Pelotan
