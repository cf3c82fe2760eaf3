/*
 * Ties the process-wide advertising service to a world's frame: closing keys are handled first,
 * then due events are delivered by unscaled time, which a change of time scale leaves alone.
 */
#include "engine/ads/AdPump.h"

#include "engine/ads/AdService.h"
#include "engine/input/Input.h"

namespace rl {

// Creates the pump on the first call for a world; later calls return the same one.
AdPump& AdPump::For(World& world) {
    if (auto* p = world.Service<AdPump>()) return *p;
    return *world.AddService(std::make_unique<AdPump>());
}

void AdPump::EndOfFrame(World& world) {
    AdService& service = AdService::Current();
    // A card can always be closed without a pointer.
    if (service.Showing())
        if (Input* input = Input::Of(world)) {
            // HasAxis comes first so that GetButtonDown is asked only about names the input has.
            auto pressed = [input](const char* b) { return input->HasAxis(b) && input->GetButtonDown(b); };
            if (pressed("Cancel") || pressed("Submit")) service.CloseShown();
        }
    service.Pump(world.time.unscaledTime);
}

}  // namespace rl
