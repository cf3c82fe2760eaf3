#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int status = -1;
    std::string output;  // standard output and error together
};

Outcome Redline(const std::string& args, const std::string& env = "") {
    std::string cmd = env + " " + RL_REDLINE_BIN + " " + args + " 2>&1";
    Outcome o;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return o;
    std::array<char, 4096> buf;
    while (size_t n = std::fread(buf.data(), 1, buf.size(), p)) o.output.append(buf.data(), n);
    int raw = ::pclose(p);
    o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return o;
}

// The game's assets without the meshes (not needed to fail), plus a scene file cut off mid-way.
fs::path AssetsWithADamagedScene(const fs::path& dir) {
    fs::path assets = dir / "assets";
    fs::create_directories(assets);
    for (const auto& entry : fs::directory_iterator(RL_SOURCE_ASSETS))
        if (entry.path().filename() != "Meshes")
            fs::copy(entry.path(), assets / entry.path().filename(), fs::copy_options::recursive);
    std::ofstream(assets / "Scenes" / "HarbourCoast.json") << "{\"objects\": [ {\"name\": ";
    return assets;
}

}  // namespace

// Runs that cannot start say why and end with a non-zero status, at once.
TEST(CommandLine, RunsThatCannotStartSayWhyAndFail) {
    rl::test::TempDir temp("rl-cli");
    const fs::path& dir = temp.path;
    const std::string data = " --data-dir " + (dir / "data").string();
    const fs::path damaged = AssetsWithADamagedScene(dir);
    struct Case {
        std::string args, env;
        int status;  // -1: any non-zero status
        std::string message;
    };
    const Case cases[] = {
        {"--headless --laps 0", "", -1, "--laps: Value 0 not in range 1 to 1000"},
        {"--headless --race-type Sprint", "", -1, "--race-type"},
        {"--headless --scene Nowhere" + data, "", 2, "There is no scene \"Nowhere\" (see --list-scenes)"},
        {"--headless --screenshot x.png" + data, "", 2, "--screenshot needs a window"},
        {"--headless --scene HarbourCoast --until-finish" + data, "RL_ASSETS=" + damaged.string(), 2,
         "The scene \"HarbourCoast\" could not be loaded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        Outcome o = Redline(c.args, c.env);
        if (c.status >= 0) EXPECT_EQ(o.status, c.status);
        else EXPECT_NE(o.status, 0);
        EXPECT_NE(o.output.find(c.message), std::string::npos) << o.output;
    }
}

// Started from any folder, the game finds the assets that belong to it.
TEST(CommandLine, StartedFromAnotherFolderFindsItsAssets) {
    Outcome o = Redline("--list-scenes", "cd " + fs::temp_directory_path().string() + " && env -u RL_ASSETS");
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.output.rfind("HarbourCoast\n", 0), 0u) << o.output;
}
