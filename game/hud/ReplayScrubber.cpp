/*
 * Turns a pointer position into a fraction of the bar's width and seeks the replay there. On a bar
 * starting at x 100 and 400 wide, a pointer at x 300 seeks to 0.5.
 */
#include "game/hud/ReplayScrubber.h"

#include <algorithm>

#include "engine/ui/RectTransform.h"
#include "game/replay/ReplayManager.h"

namespace Pelotan {

float ReplayScrubber::FractionAt(rl::Vector2 screen) const {
    auto* rect = GetComponent<rl::RectTransform>();
    if (!rect) return 0;
    rl::Rect r = rect->ScreenRect();
    // Avoids dividing by zero on a bar without width; the result 0 then seeks to the start.
    if (r.width <= 0) return 0;
    // A drag past either end stays at that end.
    return std::clamp((screen.x - r.x) / r.width, 0.0f, 1.0f);
}

void ReplayScrubber::SeekTo(rl::Vector2 screen) {
    if (ReplayManager::instance) ReplayManager::instance->SeekToPercent(FractionAt(screen));
}

}  // namespace Pelotan
