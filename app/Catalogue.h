#pragma once
#include <string>
#include <vector>

namespace redline {

// Track scene names in the game's order (assets/Tracks/TrackList.json), first track first.
std::vector<std::string> TrackSceneNames();
// Bike template names under assets/Resources/PlayerVehicles, sorted.
std::vector<std::string> VehicleNames();

}  // namespace redline
