#pragma once
#include "tools/trackbuilder/CentreLine.h"
#include "tools/trackbuilder/TrackGeometry.h"

namespace trackbuilder {

// Physics material assets of the ground surfaces; the scene's surface list keys on them.
namespace surface {
inline constexpr const char* kAsphalt = "PhysicsMaterials/Asphalt.json";
inline constexpr const char* kKerb = "PhysicsMaterials/Kerb.json";
inline constexpr const char* kGrass = "PhysicsMaterials/Grass.json";
inline constexpr const char* kGravel = "PhysicsMaterials/Gravel.json";
inline constexpr const char* kSand = "PhysicsMaterials/Sand.json";
inline constexpr const char* kWetConcrete = "PhysicsMaterials/WetConcrete.json";
}  // namespace surface

// Gives the road, kerbs and terrain their surface materials and lays the gravel traps, sand strips
// and wet concrete the description asks for, each a collider the wheels stand on.
void BuildSurfaces(const TrackDescription& d, const CentreLine& line, TrackGeometry& g);

}  // namespace trackbuilder
