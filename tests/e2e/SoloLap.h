#pragma once
// The options of the end-to-end rides that put the player alone on a track for one lap of a
// Circuit race on the Falcon 600, with the store kept under the test's own folder.
#include <filesystem>

#include "app/GameOptions.h"

namespace rl::test {

inline redline::GameOptions SoloLapOptions(const std::filesystem::path& folder) {
    redline::GameOptions o;
    o.dataDir = (folder / "data").string();
    o.raceType = "Circuit";
    o.opponents = 0;
    o.laps = 1;
    o.vehicle = "Falcon600";
    return o;
}

}  // namespace rl::test
