/*
 * Creates a folder of its own under the system's temporary directory, makes it the assets root,
 * and undoes both on destruction. The root is set through a static call, so two live instances
 * would replace each other's setting.
 */
#pragma once
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/scene/Resources.h"

namespace rl::test {

// A throw-away assets folder made the assets root for the life of the object.
class TempAssets {
public:
    // The process id keeps test processes running side by side apart; remove_all clears what an
    // earlier run with the same id left behind.
    explicit TempAssets(const std::string& tag)
        : root_(std::filesystem::temp_directory_path() / ("rl_assets_" + tag + "_" + std::to_string(getpid()))) {
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
        Resources::SetAssetsRoot(root_);
    }
    ~TempAssets() {
        Resources::SetAssetsRoot({});
        std::filesystem::remove_all(root_);
    }
    // A copy would delete the folder while the original still uses it.
    TempAssets(const TempAssets&) = delete;
    TempAssets& operator=(const TempAssets&) = delete;

    const std::filesystem::path& Root() const { return root_; }
    // Creates missing parent folders, so "Scenes/Garage.json" works at once, and replaces an
    // existing file.
    void Write(const std::string& relative, const std::string& text) const {
        std::filesystem::path file = root_ / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }

private:
    std::filesystem::path root_;
};

}  // namespace rl::test
