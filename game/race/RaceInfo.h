#pragma once
#include <string>

#include "engine/math/Color.h"

namespace Pelotan {

// Shows a short race message through the HUD's timed message routine (text, seconds, colour).
// Every message is also written to the log so a headless race can be followed.
void PostRaceInfo(const std::string& text, float seconds, const rl::Color& color);

}  // namespace Pelotan
