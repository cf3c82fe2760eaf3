#pragma once
#include <memory>

#include "engine/math/Color.h"

namespace rl {
class Material;
class SceneObject;
class World;
}  // namespace rl

namespace bikebuilder {

struct RiderColours {
    rl::Color leathers, accent, helmet;
};

// What the rider needs from the bike: where the hands hold on.
struct RiderMounts {
    rl::SceneObject* root = nullptr;        // the bike's root
    rl::SceneObject* leftGrip = nullptr;    // hand targets, children of the handlebars
    rl::SceneObject* rightGrip = nullptr;
    // A framework-driven bike: the rider holds on with the framework's inverse kinematics instead of
    // the bike physics' rider animation.
    bool framework = false;
};

// Builds the rider on the bike: a humanoid rig of named bones carrying rounded rigid parts
// (helmet with visor, leathers, gloves, boots), its animator and BikerAnim, the look and
// sway points, and the inactive ragdoll template the rider throws on a crash.
rl::SceneObject* BuildRider(rl::World& world, const RiderMounts& mounts, const RiderColours& colours);

}  // namespace bikebuilder
