#pragma once
#include <string>

#include "engine/core/Field.h"
#include "tools/trackbuilder/TrackDescription.h"
#include "tools/trackbuilder/TrackGeometry.h"

namespace trackbuilder {

// Turns the built geometry into a track scene document: meshes (as assets-relative mesh files),
// the route, grid, finish line, checkpoints, speed traps, brake zones, tunnel and water zones,
// set-piece places, the race controller tagged "RACEMAN" with its managers, the lights and the
// objects every track shares (assets/Tracks/TrackCommon.json). meshFolder is where the meshes go
// ("Meshes/Tracks/<scene>"). Returns the scene JSON, or null with error set.
// The road's mesh file without baked light, beside the others (the minimap draws it).
constexpr const char* kPlainRoad = "road_plain.obj";

rl::Json BuildTrackScene(const TrackDescription& d, const TrackGeometry& g, const rl::Json& common,
                         const std::string& meshFolder, std::string& error);

}  // namespace trackbuilder
