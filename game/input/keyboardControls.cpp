/*
 * Each frame the held keys and axes are turned into hub values, with the hub looked up once on the
 * first frame. Later writes in the update win over earlier ones, so the order of its steps decides
 * which key prevails.
 */
#include "game/input/keyboardControls.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "game/vehicle/controlHub.h"

namespace Pelotan {

void keyboardControls::Describe(rl::FieldTable<keyboardControls>& f) {
    f.Add("ctrlHub", &keyboardControls::ctrlHub).Add("outsideControls", &keyboardControls::outsideControls);
}

void keyboardControls::OnFirstFrame() {
    ctrlHub.Reset(GetWorld().FindByName("gameScenario"));
    outsideControls.Reset(ctrlHub ? ctrlHub->GetComponent<controlHub>() : nullptr);
}

namespace {
// Held keys step a lean by 0.1 a frame towards its end (both held cancel out); with neither held
// it snaps back to 0.
float Lean(float v, bool up, bool down) {
    // From 0, a held key reaches the end in about ten frames, so the speed follows the frame rate.
    if (!up && !down) return 0;
    if (up) v = std::min(1.0f, v + 0.1f);
    if (down) v = std::max(-1.0f, v - 0.1f);
    return v;
}
}  // namespace

void keyboardControls::OnUpdate() {
    controlHub* hub = outsideControls.Get();
    rl::Input* in = rl::Input::Of(GetWorld());
    if (!hub || !in) return;
    using rl::KeyCode;
    const bool wheelie = in->GetKey(KeyCode::Alpha2);
    // The wheelie key replaces the axis with a full 1 that is not divided by kPedalScale.
    if (!wheelie) {
        hub->Vertical = in->GetAxis("Vertical") / kPedalScale;
        // Multiplying undoes the division above: an axis of -0.5 ends up as -0.5 again.
        if (hub->Vertical < 0) hub->Vertical *= kPedalScale;  // braking passes unscaled
    }
    hub->Horizontal = in->GetAxis("Horizontal");
    if (wheelie) hub->Vertical = 1;
    hub->VerticalMassShift = Lean(hub->VerticalMassShift, in->GetKey(KeyCode::F), in->GetKey(KeyCode::V));
    hub->HorizontalMassShift = Lean(hub->HorizontalMassShift, in->GetKey(KeyCode::E), in->GetKey(KeyCode::Q));
    hub->ESPMode = true;
    hub->rearBrakeOn = in->GetKey(KeyCode::X);
    hub->restartBike = in->GetKey(KeyCode::R);
    hub->fullRestartBike = in->GetKey(KeyCode::RightShift);
    hub->reverse = in->GetKeyDown(KeyCode::C);
    // Comes last so that full braking overrides both the axis and the wheelie key.
    if (in->GetKey(KeyCode::L)) {
        hub->bocduoi = true;
        hub->Vertical = -1;
    } else {
        hub->bocduoi = false;
    }
}

}  // namespace Pelotan
