#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/input/Input.h"
#include "tests/support/LogCapture.h"

using namespace rl;

// Every axis and button name the game reads is defined by the shipped configuration.
TEST(InputGameConfig, DefinesEveryNameTheGameReads) {
    const char* root = std::getenv("RL_ASSETS");
    std::string path = std::string(root ? root : "assets") + "/Input/InputConfig.json";
    test::LogCapture log;
    Input in;
    ASSERT_TRUE(in.LoadConfigFile(path));
    EXPECT_TRUE(log.Lines().empty());
    for (const char* name : {"Vertical", "Horizontal", "Jump", "Submit", "Cancel", "RT", "LT", "Triggers",
                             "LeftAnalogHorizontal", "LeftAnalogVertical", "RightAnalogHorizontal",
                             "RightAnalogVertical", "RightAnalogueClick", "Mouse X", "Mouse Y", "Mouse ScrollWheel",
                             "Fire1", "Fire2", "A", "B", "X", "Y", "LB", "RB", "Start", "Back"})
        EXPECT_TRUE(in.HasAxis(name)) << name;

    // Pad buttons by their raw numbers, triggers combined into "Triggers".
    in.BeginFrame(0.1f);
    struct { const char* button; int raw; } buttons[] = {{"A", 0}, {"B", 1}, {"Y", 3}, {"LB", 4}, {"RB", 5},
                                                         {"Back", 6}, {"Start", 7}, {"RightAnalogueClick", 9}};
    for (auto& b : buttons) {
        in.PressKey(PadButtonKey(b.raw));
        EXPECT_TRUE(in.GetButtonDown(b.button)) << b.button;
        in.ReleaseKey(PadButtonKey(b.raw));
    }
    in.SetPadAxis(PadAxis::LeftTrigger, 0.7f);
    EXPECT_NEAR(in.GetAxis("LT"), 0.7f, 1e-3);
    EXPECT_NEAR(in.GetAxis("Triggers"), -0.7f, 1e-3);
    EXPECT_EQ(in.GetAxis("RT"), 0.0f);
    // A stick slightly off centre still reads (controller detection relies on it).
    in.SetPadAxis(PadAxis::LeftX, 0.05f);
    EXPECT_NE(in.GetAxis("LeftAnalogHorizontal"), 0.0f);
    EXPECT_EQ(in.GetAxis("Horizontal"), 0.0f);  // menus ignore the same drift
    EXPECT_TRUE(log.Lines().empty());
}
