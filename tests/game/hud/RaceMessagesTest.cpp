#include <gtest/gtest.h>

#include "tests/game/hud/HudFixture.h"

namespace Pelotan::test {
namespace {

// Two messages sent while a first one shows wait; after the first fades out the later of the two
// shows, then the earlier, each white for 2 s whatever they were sent with.
TEST(RaceMessages, WaitingMessagesShowNewestFirstWhiteForTwoSeconds) {
    HudFixture f(RaceType::Circuit);
    f.Frame();
    rl::Text& line = f.Widget(f.hud->racingUI.raceInfo);
    f.hud->ShowRaceInfo("First", 1, rl::Color{1, 0, 0, 0.2f});
    EXPECT_EQ(line.text, "First");
    EXPECT_EQ(line.color, (rl::Color{1, 0, 0, 1}));  // the alpha sent is not used
    f.hud->RaceInfo("Second", 5, rl::Color{0, 0, 1, 1});
    f.hud->RaceInfo("Third", 5, rl::Color{0, 1, 0, 1});
    EXPECT_EQ(line.text, "First");
    EXPECT_EQ(f.hud->raceInfos, (std::vector<std::string>{"Second", "Third"}));

    f.Run(1.0);  // shown for 1 s
    EXPECT_EQ(line.text, "First");
    EXPECT_LT(line.color.a, 1.0f);
    f.Run(0.56);  // faded out in 0.5 s
    EXPECT_EQ(line.text, "Third");
    EXPECT_EQ(line.color, rl::Color::White());
    EXPECT_EQ(f.hud->raceInfos, (std::vector<std::string>{"Second"}));

    f.Run(1.9);
    EXPECT_EQ(line.text, "Third");
    f.Run(0.7);  // 2 s, then the fade
    EXPECT_EQ(line.text, "Second");
    EXPECT_EQ(line.color, rl::Color::White());
    EXPECT_TRUE(f.hud->raceInfos.empty());
    f.Run(2.6);
    EXPECT_EQ(line.text, "");
}

// The drift line has no queue: a newer message replaces the older one.
TEST(RaceMessages, DriftMessageShowsForTwoSecondsInItsColour) {
    HudFixture f(RaceType::Drift);
    f.Frame();
    rl::Text& status = f.Widget(f.hud->driftUI.driftStatus);
    const rl::Color amber{1, 0.5f, 0, 0.5f};
    f.hud->ShowDriftRaceInfo("Great Drift!", amber);
    EXPECT_EQ(status.text, "Great Drift!");
    EXPECT_EQ(status.color, amber);
    f.Run(1.9);
    EXPECT_EQ(status.text, "Great Drift!");
    f.Run(0.2);
    EXPECT_EQ(status.text, "");
}

// Messages sent through the race's message call land on the HUD.
TEST(RaceMessages, RaceFlowMessagesReachTheHud) {
    HudFixture f(RaceType::Elimination);
    f.Frame();
    f.race->KnockoutRacer(f.racers[2]);
    EXPECT_NE(f.TextOf(f.hud->racingUI.raceInfo).find("Rider 2"), std::string::npos);
}

}  // namespace
}  // namespace Pelotan::test
