#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/render/ImageFile.h"
#include "tests/e2e/WindowedGame.h"
#include "tests/support/TempDir.h"
#include "tests/support/XvfbChild.h"

namespace {

namespace fs = std::filesystem;

struct Shot {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    // Mean colour of a rectangle given in fractions of the image.
    void Mean(float x0, float y0, float x1, float y1, float out[3]) const {
        double sum[3] = {0, 0, 0};
        int n = 0;
        for (int y = int(y0 * h); y < int(y1 * h); ++y)
            for (int x = int(x0 * w); x < int(x1 * w); ++x, ++n)
                for (int c = 0; c < 3; ++c) sum[c] += rgba[size_t((y * w + x) * 4 + c)];
        for (int c = 0; c < 3; ++c) out[c] = n ? float(sum[c] / n) : 0;
    }
    // Share of pixels in the rectangle that are strongly orange (the countdown's colour).
    float OrangeShare(float x0, float y0, float x1, float y1) const {
        int n = 0, hits = 0;
        for (int y = int(y0 * h); y < int(y1 * h); ++y)
            for (int x = int(x0 * w); x < int(x1 * w); ++x, ++n) {
                const uint8_t* p = &rgba[size_t((y * w + x) * 4)];
                hits += p[0] > 200 && p[1] > 60 && p[1] < 170 && p[2] < 80;
            }
        return n ? float(hits) / float(n) : 0;
    }
};

}  // namespace

// The windowed game: the countdown over the grid, then scripted keys ride the player's bike off the
// grid; the screenshots are checked on regions (sky at the top, the countdown digit in the centre,
// the HUD's panel in the top-left corner).
TEST(WindowedRace, CountdownThenScriptedKeysRideOffTheGrid) {
    if (!rl::test::OnPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
    rl::test::TempDir temp("rl-windowed");
    const fs::path& dir = temp.path;
    std::string common = "--scene HarbourCoast --opponents 2 --laps 1 --vehicle Falcon600 --seed 5 --data-dir " + dir.string();

    ASSERT_EQ(rl::test::RunWindowedGame(common + " --seconds 4.4 --screenshot " + (dir / "countdown.png").string()), 0);
    Shot countdown;
    countdown.rgba = rl::ImageFile::Read((dir / "countdown.png").string(), countdown.w, countdown.h);
    ASSERT_EQ(countdown.w, 1280);
    float sky[3], panel[3];
    countdown.Mean(0.44f, 0.12f, 0.47f, 0.2f, sky);
    EXPECT_GT(sky[2], sky[0] + 20) << "the top of the picture is sky";
    EXPECT_GT(countdown.OrangeShare(0.4f, 0.25f, 0.6f, 0.5f), 0.02f) << "a countdown digit in the centre";

    {
        std::ofstream script(dir / "ride.json");
        script << R"({"events": [{"time": 7.5, "key": "UpArrow", "down": true}]})";
    }
    ASSERT_EQ(rl::test::RunWindowedGame(common + " --seconds 16 --input-script " + (dir / "ride.json").string() + " --screenshot " +
                      (dir / "racing.png").string() + " --results " + (dir / "results.json").string()),
              0);
    Shot racing;
    racing.rgba = rl::ImageFile::Read((dir / "racing.png").string(), racing.w, racing.h);
    ASSERT_EQ(racing.w, 1280);
    racing.Mean(0.44f, 0.12f, 0.47f, 0.2f, sky);
    racing.Mean(0.03f, 0.05f, 0.25f, 0.35f, panel);
    EXPECT_GT(sky[2], sky[0] + 20);
    EXPECT_LT(panel[2], sky[2] - 30) << "the HUD's dark panel over the sky in the top-left corner";
    std::ifstream in(dir / "results.json");
    nlohmann::json r = nlohmann::json::parse(in);
    double completion = -1;
    for (auto& racer : r["racers"])
        if (racer["player"].get<bool>()) completion = racer["raceCompletion"].get<double>();
    EXPECT_GT(completion, 2.0) << "the player's bike rode off the grid and along the lap";
}

// The computer rides the player's bike through a one-lap race, skipped ahead undrawn to the finish;
// the results panel comes up 3 s later over the track and the run's last frame shows it; its Restart
// button starts the race afresh.
TEST(WindowedRace, ResultsPanelAfterTheFinishAndRestart) {
    if (!rl::test::OnPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
    rl::test::TempDir temp("rl-windowed-results");
    const fs::path& dir = temp.path;
    ASSERT_EQ(rl::test::RunWindowedGame("--scene HarbourCoast --opponents 2 --laps 1 --vehicle Falcon600 --seed 5 --data-dir " + dir.string() +
                      " --autopilot --until-finish --fast-forward --after-finish 3.5 --screenshot " +
                      (dir / "results.png").string() + " --results " + (dir / "results.json").string()),
              0);
    std::ifstream in(dir / "results.json");
    nlohmann::json r = nlohmann::json::parse(in);
    EXPECT_TRUE(r["completed"].get<bool>());
    for (auto& racer : r["racers"])
        if (racer["player"].get<bool>()) {
            EXPECT_TRUE(racer["finished"].get<bool>());
        }

    Shot results;
    results.rgba = rl::ImageFile::Read((dir / "results.png").string(), results.w, results.h);
    ASSERT_EQ(results.w, 1280);
    float sky[3], panel[3];
    results.Mean(0.02f, 0.01f, 0.08f, 0.04f, sky);
    results.Mean(0.3f, 0.45f, 0.7f, 0.65f, panel);
    EXPECT_GT(sky[2], sky[0] + 20) << "the track is still drawn around the panel";
    EXPECT_GT(results.OrangeShare(0.2f, 0.057f, 0.8f, 0.062f), 0.5f) << "the results panel's orange top edge";
    EXPECT_LT(panel[0] + panel[1] + panel[2], 3 * 60.0f) << "the dark results panel over the middle of the picture";

    // The same race again (same seed, same finish), now clicking Restart on the results: a fresh race
    // on the grid, the reward of the first one kept. Pointer positions count from the bottom left.
    const double shown = r["simulatedSeconds"].get<double>();
    {
        std::ofstream script(dir / "restart.json");
        script << nlohmann::json{{"events",
                                  {{{"time", shown}, {"mouse", {770, 100}}},
                                   {{"time", shown + 0.5}, {"key", "Mouse0"}, {"down", true}},
                                   {{"time", shown + 0.6}, {"key", "Mouse0"}, {"down", false}}}}};
    }
    ASSERT_EQ(rl::test::RunWindowedGame("--scene HarbourCoast --opponents 2 --laps 1 --vehicle Falcon600 --seed 5 --data-dir " +
                      (dir / "again").string() +
                      " --autopilot --until-finish --fast-forward --after-finish 6 --input-script " +
                      (dir / "restart.json").string() + " --results " + (dir / "restarted.json").string()),
              0);
    std::ifstream again(dir / "restarted.json");
    nlohmann::json restarted = nlohmann::json::parse(again);
    EXPECT_FALSE(restarted["completed"].get<bool>()) << "a new race is under way";
    for (auto& racer : restarted["racers"]) {
        EXPECT_FALSE(racer["finished"].get<bool>());
        EXPECT_EQ(racer["lap"].get<int>(), 1);
    }
    EXPECT_EQ(restarted["storedCurrency"].get<int>(), r["storedCurrency"].get<int>());
}
