#include "app/Catalogue.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/scene/Resources.h"

namespace redline {

std::vector<std::string> TrackSceneNames() {
    std::vector<std::string> names;
    auto file = rl::Resources::ResolveAsset("Tracks/TrackList.json");
    if (!file) return names;
    try {
        std::ifstream in(*file);
        nlohmann::json j = nlohmann::json::parse(in);
        for (auto& n : j.at("tracks")) names.push_back(n.get<std::string>());
    } catch (const std::exception& e) {
        rl::Log::Error(rl::Str("Tracks/TrackList.json: ", e.what()));
    }
    return names;
}

std::vector<std::string> VehicleNames() {
    std::vector<std::string> names;
    std::error_code ec;
    for (auto& e : std::filesystem::directory_iterator(rl::Resources::AssetsRoot() / "Resources" / "PlayerVehicles", ec))
        if (e.path().extension() == ".json") names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace redline
