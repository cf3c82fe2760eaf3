/*
 * Checks how bindings are turned into words for the player: ControlsText builds one row per action
 * from a ControlBindings value, and KeyLabels names a single key or pad button. Both tests call
 * these functions directly on values and compare the text they return.
 */
#include <gtest/gtest.h>

#include "game/input/KeyLabels.h"
#include "game/menu/ControlsText.h"

namespace Pelotan::test {
namespace {

// The pause panel's list: key names a player reads, both keys of an action on its row, and a
// rebound key shown in place of the old one.
TEST(ControlsText, ListsEveryActionInReadableNames) {
    ControlBindings b = ControlBindings::Defaults();
    // Copying the whole binding and changing only key leaves W as the second name, so the row
    // becomes "Keypad 8 / W".
    Binding throttle = *b.Find("Throttle");
    throttle.key = int(rl::KeyCode::Keypad8);
    ASSERT_TRUE(b.Set(throttle));
    const std::string keys = ControlsText::Keyboard(b), pad = ControlsText::Pad(b);
    // Each expected row ends in a newline, so "Wheelie: 2" would not match a row that went on to
    // name a second key.
    for (const char* line : {"Throttle: Keypad 8 / W\n", "Brake / reverse: Down arrow / S\n", "Steer left: Left arrow / A\n",
                             "Wheelie: 2\n", "Nitro: Left Shift\n", "Respawn on the road: Return\n", "Pause: Escape\n",
                             "Change camera: V\n", "Handbrake: Space\n"})
        EXPECT_NE(keys.find(line), std::string::npos) << line << " in\n" << keys;
    for (const char* line : {"Look back: Right stick click\n", "Stoppie: LB\n", "Nitro: A\n", "Throttle / brake: Right trigger / Left trigger\n"})
        EXPECT_NE(pad.find(line), std::string::npos) << line << " in\n" << pad;
    EXPECT_EQ(keys.find("Alpha"), std::string::npos);
    // The search is case-sensitive: "Down arrow" passes, while an enum name such as "DownArrow"
    // would fail.
    EXPECT_EQ(keys.find("Arrow"), std::string::npos) << "no engine names";
}

TEST(KeyLabels, NamesAsOnTheKeycap) {
    const struct {
        rl::KeyCode key;
        const char* label;
    } table[] = {{rl::KeyCode::Alpha2, "2"},          {rl::KeyCode::Q, "Q"},           {rl::KeyCode::LeftArrow, "Left arrow"},
                 {rl::KeyCode::Return, "Return"},     {rl::KeyCode::Keypad0, "Keypad 0"}, {rl::KeyCode::F12, "F12"},
                 {rl::KeyCode::Slash, "/"},           {rl::KeyCode::RightControl, "Right Ctrl"}, {rl::KeyCode::JoystickButton3, "Pad button 3"}};
    for (const auto& row : table) EXPECT_EQ(KeyLabels::Key(row.key), row.label) << int(row.key);
    EXPECT_EQ(KeyLabels::PadButton("LeftAnalogueClick"), "Left stick click");
    EXPECT_EQ(KeyLabels::PadButton("Y"), "Y");
}

}  // namespace
}  // namespace Pelotan::test
