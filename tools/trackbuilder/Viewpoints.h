#pragma once
#include <vector>

#include "tools/trackbuilder/CentreLine.h"
#include "tools/trackbuilder/TrackGeometry.h"

namespace trackbuilder {

// Trackside camera viewpoints for the replay: one every `spacing` metres of the lap, on alternate
// sides just outside the barriers and a few metres up (inside the tube where the road runs through
// a tunnel), so that every point of the route has a viewpoint well within 60 m.
std::vector<Placement> PlaceViewpoints(const TrackDescription& d, const CentreLine& line, const TrackGeometry& g, float spacing = 90);

}  // namespace trackbuilder
