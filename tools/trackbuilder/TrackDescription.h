#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Vector3.h"

namespace trackbuilder {

// A stretch of the lap given as fractions of the lap length, [from, to); may wrap past 1.
struct LapRange {
    float from = 0, to = 0;
    bool Contains(float f) const { return from <= to ? (f >= from && f < to) : (f >= from || f < to); }
};

struct ControlPoint {
    float x = 0, z = 0, y = 0;  // y: road height
    float bank = 0;             // degrees, positive lifts the left edge (road leans right)
    float width = 0;            // 0: the track's default width
};

struct SideFeature {
    LapRange range;
    std::string side = "left";  // "left" or "right"
    float offset = 30;          // metres from the centre line to the near edge of the feature
};

struct Building {
    float lap = 0;              // where along the lap
    std::string side = "left";
    float offset = 30, length = 20, depth = 14, height = 12;
    std::string colour = "#c8c0b0";
};

// A piece of trackside scenery that makes a track recognisable (a terminal, cranes, a village...).
// Each kind reads the fields it needs; the lengths are metres, x outwards from the road.
struct Landmark {
    std::string type;           // see Landmarks.h for the kinds
    LapRange range;             // where along the lap ("lap" alone: from = to)
    std::string side = "left";
    float offset = 40;          // metres from the centre line to the landmark's near edge
    float length = 0, depth = 0, height = 0;  // 0: the kind's own size
    int count = 0;              // 0: the kind's own number
    float yaw = 0;              // degrees turned from the road's direction (aircraft, boats)
};

// Everything a track author writes; see assets/Tracks/*.track.json.
struct TrackDescription {
    std::string name, sceneName;
    unsigned seed = 1;
    float width = 12;
    float nodeSpacing = 30;     // distance between route nodes
    float barrierOffset = 4;    // metres beyond the road edge
    std::vector<ControlPoint> points;
    std::vector<float> checkpoints;   // lap fractions of the time checkpoints
    std::vector<float> speedTraps;    // lap fractions of the speed traps
    std::vector<LapRange> tunnels;
    std::vector<SideFeature> water;
    std::vector<LapRange> wetRoad;    // stretches of road with a wet, mirroring patch on each lane
    std::optional<SideFeature> runway;
    std::optional<SideFeature> helipad;
    std::optional<LapRange> railCrossing;  // a railway bridge over the road at this stretch
    std::vector<Building> buildings;
    std::vector<Landmark> landmarks;
    int trees = 150;
    std::string groundColour = "#4f7a3a";
    std::string skyTop = "#3d78c8", skyHorizon = "#bcd6ee";
    float terrainMargin = 120;        // how far the ground reaches beyond the track's extent
    bool mountainTerrain = false;     // terrain rises and falls with the road instead of staying flat
    // Ground surfaces: sand beside the road (from the road edge to the barrier), stretches of road
    // laid in wet concrete, and gravel traps on the outside of corners tighter than this radius
    // (metres; 0: none).
    std::vector<SideFeature> sand;
    std::vector<LapRange> wetConcrete;
    float gravelTrapRadius = 70;
    // The set-piece zones and spawners as written (JSON text; see SetPieceEvents.h), empty: none.
    std::string setPieces;

    // Reads and checks a description; on failure returns nothing and fills error.
    static std::optional<TrackDescription> Parse(const std::string& jsonText, std::string& error);
};

}  // namespace trackbuilder
