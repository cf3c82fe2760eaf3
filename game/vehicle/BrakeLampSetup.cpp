/*
 * Collects the names of all absent parts first, so that a lamp with several gaps logs one warning,
 * and returns the hub even when it is null.
 */
#include "game/vehicle/BrakeLampSetup.h"

#include <string>

#include "engine/core/Log.h"

namespace Pelotan {

controlHub* BrakeLampSetup::Enable(rl::Component& lamp, const char* type, rl::Light* light, bool hasPlane,
                                   std::initializer_list<Part> more) {
    controlHub* hub = lamp.GetComponent<controlHub>();
    if (light) light->range = kRange;
    std::string missing;
    // Puts a comma before every name but the first: a missing light and plane read "brakelight,
    // brakePlane".
    auto note = [&](bool absent, const char* what) {
        if (absent) missing += missing.empty() ? what : std::string(", ") + what;
    };
    note(!hub, "controlHub");
    note(!light, "brakelight");
    note(!hasPlane, "brakePlane");
    for (const Part& p : more) note(p.absent, p.name);
    if (!missing.empty())
        rl::Log::Warning(std::string(type) + " on \"" + lamp.Name() + "\": no " + missing + "; that part of the lamp stays dark");
    return hub;
}

}  // namespace Pelotan
