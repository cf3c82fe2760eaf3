#pragma once
#include "engine/core/Component.h"
#include "engine/ui/EventHandlers.h"

namespace Pelotan {

// On the replay's progress bar: a click or a drag along it jumps the replay to that point.
class ReplayScrubber : public rl::Component, public rl::IPointerDownHandler, public rl::IDragHandler {
    RL_COMPONENT(ReplayScrubber)
public:
    void OnPointerDown(rl::PointerEventData& e) override { SeekTo(e.position); }
    void OnDrag(rl::PointerEventData& e) override { SeekTo(e.position); }

    // The fraction of the bar's width at a screen point (0 at its left end, 1 at its right).
    float FractionAt(rl::Vector2 screen) const;

private:
    void SeekTo(rl::Vector2 screen);
};

}  // namespace Pelotan
