#pragma once
#include <filesystem>

namespace Pelotan {

// The templates race setup copies for each racer: the floating name tag over an opponent
// (HUD/RacerName) and the minimap markers of the player and the opponents (HUD/PlayerPointer,
// HUD/OpponentPointer), drawn only by the minimap camera.
class TagTemplates {
public:
    static bool Write(const std::filesystem::path& assets);
};

}  // namespace Pelotan
