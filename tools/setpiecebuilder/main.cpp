/*
 * Runs each description through parsing, ExpandModels, BuildSetPiece and SaveTemplate. A failure
 * is counted and the loop moves on, so one bad file does not hold up the others; the exit code is
 * then 1, or 2 when the argument is missing. The assets root and component types are set up before
 * the loop because building looks up both.
 */
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/EngineComponents.h"
#include "engine/core/World.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneFile.h"
#include "game/GameComponents.h"
#include "tools/setpiecebuilder/SetPieceModel.h"

namespace fs = std::filesystem;

// setpiecebuilder ASSETS_DIR: turns assets/SetPieces/*.setpiece.json into one template each,
// assets/Resources/SetPieces/<name>.json. Descriptions are built in name order, so one model may
// refer to the template of another that sorts before it.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: setpiecebuilder ASSETS_DIR\n");
        return 2;
    }
    fs::path assets = argv[1];
    rl::Resources::SetAssetsRoot(assets);
    rl::RegisterEngineComponents();
    Pelotan::RegisterGameComponents();
    std::vector<fs::path> files;
    if (fs::is_directory(assets / "SetPieces"))
        for (auto& e : fs::directory_iterator(assets / "SetPieces"))
            if (e.path().string().ends_with(".setpiece.json")) files.push_back(e.path());
    // directory_iterator gives no set order, so the sort is what makes the build order dependable.
    std::sort(files.begin(), files.end());
    int failures = 0;
    for (const fs::path& f : files) {
        std::ifstream in(f);
        std::stringstream ss;
        ss << in.rdbuf();
        rl::Json d = rl::Json::parse(ss.str(), nullptr, false);
        // An unreadable file leaves empty text, which is not JSON either, and ends here too.
        if (d.is_discarded()) {
            std::fprintf(stderr, "%s: not valid JSON\n", f.string().c_str());
            ++failures;
            continue;
        }
        // Local to this pass, so whatever a failed build created goes away with it.
        rl::World world(true);
        std::string error, warnings;
        if (!setpiecebuilder::ExpandModels(d, (assets / "SetPieces").string(), error)) {
            std::fprintf(stderr, "%s: %s", f.string().c_str(), error.c_str());
            ++failures;
            continue;
        }
        rl::SceneObject* root = setpiecebuilder::BuildSetPiece(world, d, error, warnings);
        // Printed for successful builds too, without affecting the exit code.
        if (!warnings.empty()) std::fprintf(stderr, "%s: %s", f.string().c_str(), warnings.c_str());
        if (!root) {
            std::fprintf(stderr, "%s: %s", f.string().c_str(), error.c_str());
            ++failures;
            continue;
        }
        // Named after the root, not the source file, so two descriptions with the same "name"
        // write to one path.
        fs::path out = assets / "Resources" / "SetPieces" / (root->Name() + ".json");
        fs::create_directories(out.parent_path());
        if (!rl::SceneFile::WriteFile(rl::SceneFile::SaveTemplate(*root), out)) ++failures;
        else std::printf("%s\n", out.string().c_str());
    }
    return failures ? 1 : 0;
}
