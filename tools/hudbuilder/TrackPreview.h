#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace Pelotan {

// What the menu shows of a track, taken from its built scene: the route's length and a picture of
// the route seen from above, so both follow the track descriptions whenever the tracks are rebuilt.
class TrackPreview {
public:
    struct Info {
        std::string displayName;
        float lengthMetres = 0;
        std::string picture;  // relative to the assets root
    };
    // Reads Scenes/<scene>.json and Tracks/<scene>.track.json, writes Menu/Previews/<scene>.png.
    static std::optional<Info> Render(const std::filesystem::path& assets, const std::string& scene);
};

}  // namespace Pelotan
