#include <gtest/gtest.h>

#include "tests/game/hud/HudFixture.h"

namespace Pelotan::test {
namespace {

bool RowShown(const RacerInfoUI& row) { return row.position->GetTransform().Parent()->Object().ActiveSelf(); }

TEST(Standings, SingleRacerShowsNoStandings) {
    HudFixture f(RaceType::Circuit, 1);
    f.Frame();
    f.hud->RefreshInRaceStandings();
    f.Run(0.1);
    for (const RacerInfoUI& row : f.hud->racingUI.inRaceStandings) {
        EXPECT_FALSE(RowShown(row));
        EXPECT_EQ(row.name->text, "");
    }
}

// Rows for the racers in the race show their names in rank order, the player's row in the player colour.
TEST(Standings, RowsFollowTheRankingAndMarkThePlayer) {
    HudFixture f(RaceType::Circuit, 3);
    f.Frame();
    auto& rows = f.hud->racingUI.inRaceStandings;
    ASSERT_GE(rows.size(), 4u);
    for (const RacerInfoUI& row : rows) EXPECT_FALSE(RowShown(row));  // hidden until the racers exist
    f.hud->RefreshInRaceStandings();
    std::swap(f.ranks->racerRanks[0], f.ranks->racerRanks[1]);  // Rider 1 leads
    f.Run(0.1);
    for (size_t k = 0; k < rows.size(); ++k) EXPECT_EQ(RowShown(rows[k]), k < 3) << k;
    EXPECT_EQ(rows[0].position->text, "1");
    EXPECT_EQ(rows[2].position->text, "3");
    EXPECT_EQ(rows[0].name->text, "Rider 1");
    EXPECT_EQ(rows[1].name->text, "You");
    EXPECT_EQ(rows[1].name->color, (rl::Color{0, 1, 0, 1}));
    EXPECT_EQ(rows[1].position->color, (rl::Color{0, 1, 0, 1}));
    EXPECT_EQ(rows[0].name->color, rl::Color::White());
}

// A racer without statistics ends the table; speed-trap names carry the racer's speed record.
TEST(Standings, SpeedTrapSuffixAndTheWalkStopsAtALostRacer) {
    HudFixture f(RaceType::SpeedTrap, 3);
    f.ranks->racerRanks[0].speedRecord = 123.5f;
    f.Frame();
    f.hud->RefreshInRaceStandings();
    f.world.DestroyImmediate(f.racers[1]);
    f.Run(0.1);
    auto& rows = f.hud->racingUI.inRaceStandings;
    EXPECT_EQ(rows[0].name->text, "You [123.5 mph]");
    EXPECT_EQ(rows[1].name->text, "");
    EXPECT_EQ(rows[2].name->text, "");
}

// The longest racer name with a three-digit speed-trap record fits its cell in the live standings
// and in the results, at a readable size, instead of running into the next column or off the screen.
TEST(Standings, LongSpeedTrapNamesFitTheirCells) {
    HudFixture f(RaceType::SpeedTrap, 2);
    f.player().racerDetails.racerName = "Hana Kurosawa-Lee";
    f.ranks->racerRanks[0].speedRecord = 999.9f;
    f.Frame();
    f.hud->RefreshInRaceStandings();
    f.Run(0.1);
    f.hud->ShowRaceResults();
    for (const rl::Ref<rl::Text>* cell : {&f.hud->racingUI.inRaceStandings[0].name, &f.hud->raceResults[0].name}) {
        rl::Text& name = f.Widget(*cell);
        EXPECT_EQ(name.text, "Hana Kurosawa-Lee [999.9 mph]");
        EXPECT_TRUE(name.ComputeLayout().fits) << name.Name() << " at " << name.EffectiveFontSize();
        EXPECT_GE(name.EffectiveFontSize(), 12.0f);
    }
    // A short name keeps the table's own size.
    rl::Text& other = f.Widget(f.hud->raceResults[1].name);
    EXPECT_EQ(other.EffectiveFontSize(), float(other.fontSize));
}

TEST(StartingGrid, RowsShowRankNameAndBike) {
    HudFixture f(RaceType::Circuit, 2);
    f.race->_raceState = RaceState::StartingGrid;
    f.Run(0.1);
    auto& rows = f.hud->startingGrid;
    EXPECT_EQ(rows[0].position->text, "1");
    EXPECT_EQ(rows[0].name->text, "You");
    EXPECT_EQ(rows[1].vehicleName->text, "Bike Rider 1");
    EXPECT_EQ(rows[2].name->text, "");
}

// The results follow the other racers as they finish: "Running..." turns into their time.
TEST(Results, RunningTurnsIntoATimeAndKnockoutsAreMarked) {
    HudFixture f(RaceType::Circuit, 3);
    f.race->_raceState = RaceState::Complete;
    Statistics& you = f.player();
    you.finishedRace = true;
    you.totalRaceTime = "03:10:20";
    you.bestLapTime = "01:01:00";
    f.racers[2]->knockedOut = true;
    f.racers[2]->finishedRace = true;
    f.Run(0.1);
    auto& rows = f.hud->raceResults;
    EXPECT_EQ(rows[0].position->text, "1");
    EXPECT_EQ(rows[0].totalTime->text, "03:10:20");
    EXPECT_EQ(rows[0].bestLapTime->text, "01:01:00");
    EXPECT_EQ(rows[0].vehicleName->text, "Bike You");
    EXPECT_EQ(rows[1].totalTime->text, "Running...");
    EXPECT_EQ(rows[1].bestLapTime->text, "--:--:--");
    EXPECT_EQ(rows[2].totalTime->text, "Knocked Out");

    f.racers[1]->totalRaceTime = "03:15:00";
    f.racers[1]->finishedRace = true;
    f.Frame();
    EXPECT_EQ(rows[1].totalTime->text, "03:15:00");
    EXPECT_EQ(rows[3].name->text, "");  // rows beyond the racers stay empty
}

}  // namespace
}  // namespace Pelotan::test
