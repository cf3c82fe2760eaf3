#pragma once

namespace Pelotan {
// Registers every game component type by its file name. Called once at start-up.
void RegisterGameComponents();
}  // namespace Pelotan
