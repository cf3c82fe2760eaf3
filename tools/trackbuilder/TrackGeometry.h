#pragma once
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "tools/trackbuilder/CentreLine.h"
#include "tools/trackbuilder/CheckpointTimes.h"
#include "tools/trackbuilder/EnvironmentPlan.h"
#include "tools/trackbuilder/MeshData.h"

namespace trackbuilder {

// A generated mesh with the look it should get and whether racers collide with it.
struct TrackMesh {
    std::string name;      // file stem, e.g. "road"
    std::string colour;    // "#rrggbb"
    bool collider = false;
    std::string layer = "Default";
    float smoothness = 0.1f;
    std::string material;  // physics material asset of the collider (the surface wheels read); empty: none
    MeshData mesh;
    // Where the mesh's object stands; the vertices are relative to it. Mirrors (water, a wet
    // patch of road) stand on their surface, so the object's position and up give the mirror plane.
    Vector3 origin{0, 0, 0};
    bool visible = true;   // false: a collider only (the plain boxes round solid scenery)
    bool unlit = false;    // lamps: drawn in their own colour, whatever the light
};

// A box-shaped volume or marker placed along the lap.
struct Placement {
    std::string name;
    Vector3 position;
    float yaw = 0;         // degrees about +Y
    Vector3 size{1, 1, 1};
    float lapFraction = 0;
};

// Everything the scene writer needs: meshes plus the positions of route nodes, grid slots and volumes.
struct TrackGeometry {
    // A deque: the builders hold references to several meshes while adding more.
    std::deque<TrackMesh> meshes;
    std::vector<Placement> routeNodes;
    std::vector<Placement> gridSlots;
    Placement finishLine;
    std::vector<Placement> checkpoints;
    std::vector<Placement> speedTraps;
    std::vector<Placement> brakeZones;   // size.x holds the speed to brake down to (km/h)
    std::vector<Placement> tunnelZones;
    std::vector<Placement> waterZones;
    std::vector<Placement> setPieceSpots;  // runway, helipad, rail line: named places for later set pieces
    CheckpointTimes checkpointTimes;     // the clock of a Checkpoints race, for `checkpoints` in order
    std::vector<Placement> viewpoints;     // trackside replay cameras, facing the road
    EnvironmentPlan environment;           // street lamps, the road block, the lighthouse
    Vector3 boundsMin, boundsMax;
    float lapLength = 0;
};

// pace: the good rider the Checkpoints race's clock is set for.
TrackGeometry BuildGeometry(const TrackDescription& d, const CentreLine& line, const RiderPace& pace = {});

}  // namespace trackbuilder
