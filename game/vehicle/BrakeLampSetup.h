#pragma once
#include <initializer_list>

#include "engine/core/Component.h"
#include "engine/render/Light.h"
#include "game/vehicle/controlHub.h"

namespace Pelotan {

// What both tail-lamp components do when enabled: find the bike's hub, give the lamp light its
// reach, and say once which parts the template lacks (a lamp without them still rides on dark).
class BrakeLampSetup {
public:
    static constexpr float kRange = 30;

    struct Part {
        bool absent;
        const char* name;
    };
    // Returns the hub on the lamp's object. The hub, the light and the plane are always checked;
    // more names further parts of the caller's own.
    static controlHub* Enable(rl::Component& lamp, const char* type, rl::Light* light, bool hasPlane,
                              std::initializer_list<Part> more = {});
};

}  // namespace Pelotan
