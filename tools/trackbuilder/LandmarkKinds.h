#pragma once
#include "tools/trackbuilder/Landmarks.h"

// The builders of each kind of landmark (AirportScenery.cpp, HarbourScenery.cpp,
// MountainScenery.cpp). Each reads its Landmark's fields, falling back to its own sizes.
namespace trackbuilder {

void BuildTerminal(SceneryKit& kit, const Landmark& l);
void BuildHangars(SceneryKit& kit, const Landmark& l);
void BuildControlTower(SceneryKit& kit, const Landmark& l);
void BuildApronLights(SceneryKit& kit, const Landmark& l);
void BuildParkedAircraft(SceneryKit& kit, const Landmark& l);
void BuildQuay(SceneryKit& kit, const Landmark& l);
void BuildCranes(SceneryKit& kit, const Landmark& l);
void BuildContainers(SceneryKit& kit, const Landmark& l);
void BuildBoats(SceneryKit& kit, const Landmark& l);
void BuildRockFace(SceneryKit& kit, const Landmark& l);
void BuildVillage(SceneryKit& kit, const Landmark& l);

// The runway's edge lights, one every 30 m down both long sides (when the track has a runway).
void AddRunwayLights(SceneryKit& kit);

// A parked airliner, nose at `nose` on the ground, facing `heading` (flat, unit).
void AddAirliner(SceneryKit& kit, const Vector3& nose, const Vector3& heading);

// Lap fractions every `spacing` metres through a landmark's stretch (its lap alone when it has none).
std::vector<float> StepsAlong(const SceneryKit& kit, const LapRange& range, float spacing);

}  // namespace trackbuilder
