#pragma once
#include <cstddef>

#include "engine/math/Vector3.h"

namespace trackbuilder {

struct TrackGeometry;

// The sun every track is lit by: its light's rotation (pitch down, then yaw, degrees).
constexpr float kSunPitch = 48, kSunYaw = 35;
// The way the sun's light travels (the light's forward).
rl::Vector3 SunTravel();

struct LightBakeStats {
    size_t vertices = 0;
    size_t rays = 0;
};

// Bakes light into the shade of every drawn, lit still mesh, one value per vertex that the
// renderer multiplies into the surface colour (no cost per pixel): how much of the sky a vertex
// sees within a short reach (ambient occlusion: barrier feet, building bases, under the bridge,
// in tunnels), whether the sun reaches it past the other scenery (shadow where the shadow map
// does not draw, or no shadow map at all), and a little less light on faces turned from the sun.
// Mirrors and lamps are left plain. The same geometry always gives the same shades.
LightBakeStats BakeLight(TrackGeometry& g);

}  // namespace trackbuilder
