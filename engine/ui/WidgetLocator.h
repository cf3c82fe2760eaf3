#pragma once

namespace rl {

// Lets input scripts press on-screen widgets by name ("on": "Accelerate"): the centre of the
// active widget of that name, in screen pixels. Installed with the engine's components.
void InstallWidgetLocator();

}  // namespace rl
