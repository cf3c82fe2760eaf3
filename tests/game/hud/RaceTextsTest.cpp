/*
 * Drives a HUD through short runs of simulated frames and compares the strings it writes with the
 * expected ones. Each test sets fields on the player's statistics, the race or the stored
 * preferences, lets frames pass, then reads the widgets of the racing UI. The parameterised suite
 * covers what differs between race types; the plain tests cover lap times, a lost player and the
 * wrong-way warning. State must be set before the frames run, since the texts are checked only
 * after them.
 */
#include <gtest/gtest.h>

#include "tests/game/hud/HudFixture.h"

namespace Pelotan::test {
namespace {

// One race type with the player's progress and the exact strings expected; an empty string means
// the line stays blank, as the rank does in Drift.
struct LayoutCase {
    const char* label;
    RaceType type;
    int lap;
    int checkpoint;
    const char* rank;
    const char* lapLine;
    const char* current;
    const char* total;
    const char* previous;
};

class RaceTexts : public ::testing::TestWithParam<LayoutCase> {};

// Five checkpoints and three laps; the player is first of three, on its second lap at the fourth checkpoint.
TEST_P(RaceTexts, LayoutOfTheRaceType) {
    const LayoutCase& c = GetParam();
    HudFixture f(c.type);
    f.race->totalLaps = 3;
    // Only Elimination shows this counter: 12.5 s reads "00:12:50", while the other types show the
    // lap time 00:12:34.
    f.race->eliminationCounter = 12.5f;
    Statistics& p = f.player();
    p.lap = c.lap;
    p.checkpoint = c.checkpoint;
    // With three laps this gives the 15 in "CP 4/15" (5 x 3); the 4 is the checkpoint field as
    // set, not added up over laps.
    p.checkpoints.resize(5);
    p.currentLapTime = "00:12:34";
    p.totalRaceTime = "01:02:03";
    f.Frame();  // the HUD's first frame
    f.Frame();  // finds the player
    f.Frame();
    RacingUI& ui = f.hud->racingUI;
    EXPECT_EQ(f.TextOf(ui.rank), c.rank);
    EXPECT_EQ(f.TextOf(ui.lap), c.lapLine);
    EXPECT_EQ(f.TextOf(ui.currentLapTime), c.current);
    EXPECT_EQ(f.TextOf(ui.totalTime), c.total);
    EXPECT_EQ(f.TextOf(ui.previousLapTime), c.previous);
    EXPECT_EQ(f.TextOf(ui.bestLapTime), "Best --:--:--");
}

// The lambda turns each label into the test's name suffix, so labels must be unique and free of
// spaces.
INSTANTIATE_TEST_SUITE_P(
    HudLayouts, RaceTexts,
    ::testing::Values(
        LayoutCase{"Circuit", RaceType::Circuit, 2, 4, "Pos 1/3", "Lap 2/3", "Current 00:12:34", "Total 01:02:03", "Last --:--:--"},
        LayoutCase{"LapKnockout", RaceType::LapKnockout, 2, 4, "Pos 1/3", "Lap 2/3", "Current 00:12:34", "Total 01:02:03", "Last --:--:--"},
        LayoutCase{"SpeedTrap", RaceType::SpeedTrap, 2, 4, "Pos 1/3", "Lap 2/3", "Current 00:12:34", "Total 01:02:03", "Last --:--:--"},
        LayoutCase{"TimeTrial", RaceType::TimeTrial, 2, 4, "Pos 1/3", "Lap 2", "Current 00:12:34", "Total 01:02:03", "Last --:--:--"},
        LayoutCase{"Checkpoints", RaceType::Checkpoints, 2, 4, "Pos 1/3", "CP 4/15", "Time : 00:12:34", "", ""},
        LayoutCase{"Elimination", RaceType::Elimination, 2, 4, "Pos 1/3", "Lap 2/3", "Time : 00:12:50", "Total 01:02:03", "Last --:--:--"},
        LayoutCase{"Drift", RaceType::Drift, 2, 4, "", "Lap 2/3", "Time 00:12:34", "Total 01:02:03", "Last --:--:--"}),
    [](const ::testing::TestParamInfo<LayoutCase>& i) { return std::string(i.param.label); });

// The last lap and the track's stored best (not the best of this race) once they exist.
TEST(RaceTextsTimes, LastLapAndStoredBestOfTheScene) {
    // The scene name completes the preference key, "BestTime" + "Harbour". The faster time stored
    // for another track must not appear.
    HudFixture f(RaceType::Circuit, 3, "Harbour");
    f.prefs.prefs().SetString("BestTimeHarbour", "00:58:10");
    f.prefs.prefs().SetString("BestTimeOther", "00:01:00");
    f.player().prevLapTime = "01:01:01";
    f.player().bestLapTime = "00:59:00";
    f.Run(0.1);
    EXPECT_EQ(f.TextOf(f.hud->racingUI.previousLapTime), "Last 01:01:01");
    EXPECT_EQ(f.TextOf(f.hud->racingUI.bestLapTime), "Best 00:58:10");
}

// No texts are written before a "Player" object exists.
TEST(RaceTextsTimes, NothingWithoutAPlayer) {
    HudFixture f(RaceType::Circuit);
    // The HUD looks the player up by tag, so retagging the object hides it although its statistics
    // still exist.
    f.player().Object().SetTag("Untagged");
    f.Run(0.1);
    EXPECT_EQ(f.TextOf(f.hud->racingUI.rank), "");
    EXPECT_FALSE(f.hud->player);
}

// The text and the image must switch together, one frame after the flag changes, in both
// directions.
TEST(RaceTextsTimes, WrongWayWarningFollowsThePlayer) {
    HudFixture f(RaceType::Circuit);
    f.Run(0.1);
    RacingUI& ui = f.hud->racingUI;
    EXPECT_EQ(f.TextOf(ui.wrongwayText), "");
    EXPECT_FALSE(ui.wrongwayImage->Enabled());
    f.player().goingWrongway = true;
    f.Frame();
    EXPECT_EQ(f.TextOf(ui.wrongwayText), "Wrong Way!");
    EXPECT_TRUE(ui.wrongwayImage->Enabled());
    f.player().goingWrongway = false;
    f.Frame();
    EXPECT_EQ(f.TextOf(ui.wrongwayText), "");
    EXPECT_FALSE(ui.wrongwayImage->Enabled());
}

}  // namespace
}  // namespace Pelotan::test
