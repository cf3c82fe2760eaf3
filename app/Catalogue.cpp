/*
 * Builds the name lists that RunGame prints for the list options; the first track is also its
 * fallback scene. Tracks keep the order of a JSON list, bikes are named after files in a folder,
 * and a missing source gives an empty list.
 */
#include "app/Catalogue.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/scene/Resources.h"

namespace redline {

std::vector<std::string> TrackSceneNames() {
    std::vector<std::string> names;
    auto file = rl::Resources::ResolveAsset("Tracks/TrackList.json");
    if (!file) return names;
    std::string error;
    std::optional<nlohmann::json> j = rl::JsonText::ReadFile(file->string(), error);
    if (j && j->is_object() && j->contains("tracks") && (*j)["tracks"].is_array()) {
        for (auto& n : (*j)["tracks"])
            if (n.is_string()) names.push_back(n.get<std::string>());
            else rl::Log::Error(rl::Str("Tracks/TrackList.json: tracks: expected track scene names, found ", n.dump()));
    } else {
        rl::Log::Error(rl::Str("Tracks/TrackList.json: ", j ? std::string("expected {\"tracks\": [names]}") : error));
    }
    return names;
}

std::vector<std::string> VehicleNames() {
    std::vector<std::string> names;
    std::error_code ec;
    // With ec passed, a folder that can't be opened gives an empty range instead of an exception.
    for (auto& e : std::filesystem::directory_iterator(rl::Resources::AssetsRoot() / "Resources" / "PlayerVehicles", ec))
        if (e.path().extension() == ".json") names.push_back(e.path().stem().string());
    // Directory order is unspecified, so sorting keeps the output the same between machines.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace redline
