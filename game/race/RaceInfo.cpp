/*
 * Logs each race message, then passes it to the HUD if a RaceUI instance exists.
 */
#include "game/race/RaceInfo.h"

#include "engine/core/Log.h"
#include "game/hud/RaceUI.h"

namespace Pelotan {

void PostRaceInfo(const std::string& text, float seconds, const rl::Color& color) {
    rl::Log::Info(rl::Str("Race info (", seconds, " s): ", text));
    if (RaceUI::instance) RaceUI::instance->RaceInfo(text, seconds, color);
}

}  // namespace Pelotan
