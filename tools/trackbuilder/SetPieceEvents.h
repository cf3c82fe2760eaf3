#pragma once
#include <string>

namespace rl {
class SceneObject;
class World;
}  // namespace rl

namespace trackbuilder {

struct TrackDescription;
struct TrackGeometry;

// The scripted set pieces of a track, from the description's "setPieces":
//   "zones":    [{"tag": "A350up", "at": 0.012}]  trigger volumes across the road at a lap fraction,
//               tagged for the bike's relay (the flag is raised when the bike leaves one);
//   "spawners": [{"type": "SHOOTA350", "spot": "Runway", "along": -0.45, "across": 0, "height": 0,
//                 "turn": 0, "fields": {...}}]  a spawner placed on a named set-piece spot (along: a
//               fraction of the spot's length from its centre; across: metres to its right), or
//               [{"type": ..., "lap": 0.8, "side": "right", "offset": 90, "height": 25, ...}] beside
//               the road; "turn" adds degrees to the heading. Template references in "fields" are
//               written {"ref": {"template": "SetPieces/Name"}}.
// Everything goes under parent; problems are added to error.
void AddSetPieceEvents(rl::World& world, rl::SceneObject& parent, const TrackDescription& d, const TrackGeometry& g,
                       std::string& error);

}  // namespace trackbuilder
