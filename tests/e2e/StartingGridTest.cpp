/*
 * Launches the game executable twice for the same 12-second ride and compares how far the player
 * got. The first run gets no input, the second a script that presses Return after one second. The
 * test sees nothing of the game but the exit code and the JSON results file, so each launch has to
 * exit with 0 before its file is read.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

int RunHeadlessGame(const std::string& args) {
    const std::string cmd = std::string(RL_REDLINE_BIN) + " " + args + " > /dev/null 2>&1";
    const int raw = std::system(cmd.c_str());
    // The raw value is a wait status, not an exit code; a child ended by a signal gives -1, which
    // can't pass for the expected 0.
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

double PlayerCompletion(const fs::path& results) {
    std::ifstream in(results);
    nlohmann::json r = nlohmann::json::parse(in);
    for (auto& racer : r["racers"])
        if (racer["player"].get<bool>()) return racer["raceCompletion"].get<double>();
    return -1;
}

}  // namespace

// A track's starting grid holds the race until its start is chosen: Return on the start control
// (which has the keyboard's focus) begins the countdown, and the computer then rides off the grid.
TEST(StartingGrid, HoldsTheRaceUntilStartIsChosen) {
    rl::test::TempDir temp("rl-grid");
    const fs::path& dir = temp.path;
    // Ends with the bare option so that each run appends its own data folder, and nothing stored
    // by one reaches the other.
    const std::string common = "--headless --starting-grid --scene HarbourCoast --opponents 1 --laps 1 --autopilot --seed 5 --seconds 12 --data-dir ";
    {
        std::ofstream script(dir / "start.json");
        script << R"({"events": [{"time": 1.0, "key": "Return", "down": true}, {"time": 1.1, "key": "Return", "down": false}]})";
    }
    ASSERT_EQ(RunHeadlessGame(common + (dir / "a").string() + " --results " + (dir / "waiting.json").string()), 0);
    ASSERT_EQ(RunHeadlessGame(common + (dir / "b").string() + " --input-script " + (dir / "start.json").string() + " --results " +
                      (dir / "started.json").string()),
              0);
    EXPECT_LT(PlayerCompletion(dir / "waiting.json"), 0) << "nobody chose start: still on the grid, behind the line";
    EXPECT_GT(PlayerCompletion(dir / "started.json"), 0.5) << "started at 1 s, riding by 12 s";
}
