/*
 * Command-line builder that turns track descriptions into mesh and scene files under one assets
 * folder. The assets root, component types and shared JSON are set up first, since the builds draw
 * on them. Each description is parsed, turned into geometry, given baked light and written out as
 * meshes, then as a scene. A track that reports failure is counted and the loop moves on; the exit
 * code is 1 if any failed and 2 for missing arguments.
 */
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/EngineComponents.h"
#include "engine/scene/LayerNames.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneFile.h"
#include "game/GameComponents.h"
#include "tools/trackbuilder/CentreLine.h"
#include "tools/trackbuilder/LightBake.h"
#include "tools/trackbuilder/TrackGeometry.h"
#include "tools/trackbuilder/TrackScene.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as an empty string.
std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// An identical file is left alone, which also keeps its modification time.
bool WriteIfChanged(const fs::path& p, const std::string& text) {
    if (fs::exists(p) && ReadText(p) == text) return true;
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out << text;
    return bool(out);
}

int BuildOne(const fs::path& assets, const fs::path& description, const rl::Json& common) {
    std::string error;
    auto d = trackbuilder::TrackDescription::Parse(ReadText(description), error);
    if (!d) {
        std::fprintf(stderr, "%s: %s\n", description.string().c_str(), error.c_str());
        return 1;
    }
    trackbuilder::CentreLine line(*d);
    const auto pace = trackbuilder::RiderPace::FromJson(common.value("checkpointPace", rl::Json::object()));
    trackbuilder::TrackGeometry g = trackbuilder::BuildGeometry(*d, line, pace);
    // Has to come before the mesh loop, which writes the baked shade out with each mesh.
    const trackbuilder::LightBakeStats baked = trackbuilder::BakeLight(g);
    const std::string meshFolder = "Meshes/Tracks/" + d->sceneName;
    for (auto& m : g.meshes) {
        WriteIfChanged(assets / meshFolder / (m.name + ".obj"), trackbuilder::WriteObj(m.mesh, d->name + " " + m.name));
        if (m.name != "road") continue;
        // Works on a copy, so clearing the shade does not take the baked light from the road in g.
        trackbuilder::MeshData plain = m.mesh;
        plain.shade.clear();
        WriteIfChanged(assets / meshFolder / trackbuilder::kPlainRoad, trackbuilder::WriteObj(plain, d->name + " road without baked light"));
    }
    rl::Json scene = trackbuilder::BuildTrackScene(*d, g, common, meshFolder, error);
    // The meshes are already written at this point, so a failed scene leaves them updated and the
    // scene file as it was.
    if (scene.is_null()) {
        std::fprintf(stderr, "%s: %s\n", description.string().c_str(), error.c_str());
        return 1;
    }
    WriteIfChanged(assets / "Scenes" / (d->sceneName + ".json"), scene.dump(1) + "\n");
    std::printf("%s: lap %.0f m, %zu route nodes, %zu brake zones, %zu meshes\n", d->sceneName.c_str(), double(g.lapLength),
                g.routeNodes.size(), g.brakeZones.size(), g.meshes.size());
    std::printf("  Light baked into %zu vertices (%zu rays)\n", baked.vertices, baked.rays);
    std::printf("  Checkpoints clock: %.0f s to the first, then", double(g.checkpointTimes.start));
    for (float t : g.checkpointTimes.added) std::printf(" +%.0f", double(t));
    std::printf(" s (a lap at the pace: %.1f s)\n", double(g.checkpointTimes.lap));
    return 0;
}

}  // namespace

// trackbuilder ASSETS_DIR [DESCRIPTION.track.json ...]: builds the named tracks, or every track in
// ASSETS_DIR/Tracks, into ASSETS_DIR/Scenes/<scene>.json and ASSETS_DIR/Meshes/Tracks/<scene>/.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: trackbuilder ASSETS_DIR [DESCRIPTION.track.json ...]\n");
        return 2;
    }
    fs::path assets = argv[1];
    // Set before any build, as templates and detail textures are looked up through Resources.
    rl::Resources::SetAssetsRoot(assets);
    rl::RegisterEngineComponents();
    Pelotan::RegisterGameComponents();
    rl::Json common = rl::Json::parse(ReadText(assets / "Tracks" / "TrackCommon.json"));
    std::vector<fs::path> files;
    for (int i = 2; i < argc; ++i) files.push_back(argv[i]);
    if (files.empty())
        for (auto& e : fs::directory_iterator(assets / "Tracks"))
            if (e.path().string().ends_with(".track.json")) files.push_back(e.path());
    // Directory iteration has no fixed order; sorting gives the same build order and output on
    // each run.
    std::sort(files.begin(), files.end());
    int failures = 0;
    for (auto& f : files) failures += BuildOne(assets, f, common);
    return failures ? 1 : 0;
}
