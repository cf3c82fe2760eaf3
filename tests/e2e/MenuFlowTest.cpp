#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "tests/e2e/WindowedGame.h"
#include "tests/support/TempDir.h"
#include "tests/support/XvfbChild.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// A click at a point of the 1280 x 720 window (pointer positions count from the bottom left).
void Click(Json& events, double& t, float x, float y) {
    events.push_back({{"time", t}, {"mouse", {x, y}}});
    events.push_back({{"time", t + 0.1}, {"key", "Mouse0"}, {"down", true}});
    events.push_back({{"time", t + 0.2}, {"key", "Mouse0"}, {"down", false}});
    t += 0.6;
}

void Key(Json& events, double& t, const char* key) {
    events.push_back({{"time", t}, {"key", key}, {"down", true}});
    events.push_back({{"time", t + 0.1}, {"key", key}, {"down", false}});
    t += 0.6;
}

// From a fresh start at the menu: buy the second bike with the starting currency, choose it, pick
// the first track, set a speed-trap race with one lap and one opponent, and race (the computer rides).
// The results say which race it was; the currency is the start less the price plus the reward (every
// place of a two-rider speed trap pays, so the reward is never zero).
TEST(MenuFlow, BuyABikeChooseARaceAndLandInIt) {
    if (!rl::test::OnPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
    rl::test::TempDir temp("rl-menu-flow");
    const fs::path& dir = temp.path;
    Json events = Json::array();
    double t = 1.0;
    Key(events, t, "DownArrow");       // Play -> Bikes, by keyboard
    Key(events, t, "Return");          // bike selection
    Click(events, t, 970, 130);        // next bike: Kestrel 250, 600 Cr
    Click(events, t, 500, 50);         // Buy
    Click(events, t, 510, 267);        // accept the confirmation
    Click(events, t, 500, 50);         // Choose (back to the main screen)
    Click(events, t, 190, 490);        // Play -> track selection (Harbour Coast)
    for (int i = 0; i < 3; ++i) Click(events, t, 1110, 560);  // race type + : LapKnockout, TimeTrial, SpeedTrap
    Click(events, t, 850, 500);        // laps 3 -> 2
    Click(events, t, 850, 500);        // laps 2 -> 1
    for (int i = 0; i < 3; ++i) Click(events, t, 850, 440);  // opponents 4 -> 1
    Key(events, t, "Escape");          // back to the main screen...
    Click(events, t, 190, 490);        // ...and in again: the options stay with the track
    Click(events, t, 640, 50);         // Race
    {
        std::ofstream script(dir / "menu.json");
        script << Json{{"events", events}}.dump();
    }
    ASSERT_EQ(rl::test::RunWindowedGame("--seed 5 --data-dir " + dir.string() + " --input-script " + (dir / "menu.json").string() +
                      " --autopilot --until-finish --fast-forward --results " + (dir / "results.json").string()),
              0);
    std::ifstream in(dir / "results.json");
    Json r = Json::parse(in);
    EXPECT_EQ(r["scene"], "HarbourCoast");
    EXPECT_EQ(r["raceType"], "SpeedTrap") << "the track's own race type is Circuit";
    EXPECT_TRUE(r["completed"].get<bool>());
    ASSERT_EQ(r["racers"].size(), 2u) << "the player and one opponent";
    for (const Json& racer : r["racers"])
        if (racer["player"].get<bool>()) {
            EXPECT_EQ(racer["vehicle"], "Kestrel 250");
        }
    const int reward = r["reward"]["currency"].get<int>();
    EXPECT_GT(reward, 0);
    EXPECT_EQ(r["storedCurrency"].get<int>(), 1000 - 600 + reward);
}

}  // namespace
