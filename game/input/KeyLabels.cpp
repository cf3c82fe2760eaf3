/*
 * Turns key numbers and configured pad names into short text for the player. A key goes through
 * the table of special names first, then printable characters, then the numbered ranges, and ends
 * at the engine's own name. Pad names have a small table of their own and otherwise pass through
 * unchanged.
 */
#include "game/input/KeyLabels.h"

#include <cctype>

namespace Pelotan {

namespace {

struct Named {
    rl::KeyCode key;
    const char* label;
};

// Searched from the top before any range test, so an entry here wins over the rules in Key. Add a
// key here when its character or engine name would read badly.
constexpr Named kNamed[] = {
    {rl::KeyCode::None, "(none)"},
    {rl::KeyCode::Backspace, "Backspace"},
    {rl::KeyCode::Tab, "Tab"},
    {rl::KeyCode::Return, "Return"},
    {rl::KeyCode::Pause, "Pause"},
    {rl::KeyCode::Escape, "Escape"},
    {rl::KeyCode::Space, "Space"},
    {rl::KeyCode::Delete, "Delete"},
    {rl::KeyCode::KeypadPeriod, "Keypad ."},
    {rl::KeyCode::KeypadDivide, "Keypad /"},
    {rl::KeyCode::KeypadMultiply, "Keypad *"},
    {rl::KeyCode::KeypadMinus, "Keypad -"},
    {rl::KeyCode::KeypadPlus, "Keypad +"},
    {rl::KeyCode::KeypadEnter, "Keypad Enter"},
    {rl::KeyCode::KeypadEquals, "Keypad ="},
    {rl::KeyCode::UpArrow, "Up arrow"},
    {rl::KeyCode::DownArrow, "Down arrow"},
    {rl::KeyCode::RightArrow, "Right arrow"},
    {rl::KeyCode::LeftArrow, "Left arrow"},
    {rl::KeyCode::Insert, "Insert"},
    {rl::KeyCode::Home, "Home"},
    {rl::KeyCode::End, "End"},
    {rl::KeyCode::PageUp, "Page up"},
    {rl::KeyCode::PageDown, "Page down"},
    {rl::KeyCode::Numlock, "Num lock"},
    {rl::KeyCode::CapsLock, "Caps lock"},
    {rl::KeyCode::ScrollLock, "Scroll lock"},
    {rl::KeyCode::RightShift, "Right Shift"},
    {rl::KeyCode::LeftShift, "Left Shift"},
    {rl::KeyCode::RightControl, "Right Ctrl"},
    {rl::KeyCode::LeftControl, "Left Ctrl"},
    {rl::KeyCode::RightAlt, "Right Alt"},
    {rl::KeyCode::LeftAlt, "Left Alt"},
    {rl::KeyCode::RightCommand, "Right Command"},
    {rl::KeyCode::LeftCommand, "Left Command"},
    {rl::KeyCode::LeftWindows, "Left Windows"},
    {rl::KeyCode::RightWindows, "Right Windows"},
    {rl::KeyCode::AltGr, "AltGr"},
    {rl::KeyCode::Print, "Print Screen"},
    {rl::KeyCode::Menu, "Menu"},
};

struct PadNamed {
    const char* name;
    const char* label;
};

// Matched by exact spelling and case. Only names that need rewording are listed: "RT" becomes
// "Right trigger", while "A" isn't here and stays "A".
constexpr PadNamed kPad[] = {
    {"LeftAnalogueClick", "Left stick click"},
    {"RightAnalogueClick", "Right stick click"},
    {"LeftAnalogHorizontal", "Left stick"},
    {"RT", "Right trigger"},
    {"LT", "Left trigger"},
};

}  // namespace

// The tests run in order and the first match returns, so each key gets one label and a number that
// fits no rule still gets the engine's name.
std::string KeyLabels::Key(rl::KeyCode key) {
    for (const Named& n : kNamed)
        if (n.key == key) return n.label;
    const int code = int(key);
    // Printable keys are their own character; letters as printed on the keycap.
    if (code > 32 && code < 127) return std::string(1, char(std::toupper(code)));
    // Offsets from the first key of a range give the digit: Keypad7 is 7 past Keypad0 and reads
    // "Keypad 7". This relies on the enum numbering each range without gaps.
    if (code >= int(rl::KeyCode::Keypad0) && code <= int(rl::KeyCode::Keypad9))
        return "Keypad " + std::to_string(code - int(rl::KeyCode::Keypad0));
    // F1 is offset 0, so 1 is added: an offset of 4 reads "F5". Mouse buttons below are also
    // counted from 1, so Mouse0 reads "Mouse 1".
    if (code >= int(rl::KeyCode::F1) && code <= int(rl::KeyCode::F15)) return "F" + std::to_string(code - int(rl::KeyCode::F1) + 1);
    if (code >= int(rl::KeyCode::Mouse0) && code <= int(rl::KeyCode::Mouse6)) return "Mouse " + std::to_string(code - int(rl::KeyCode::Mouse0) + 1);
    // The upper bound is exclusive because kPadButtonCount is a count, not a last index. Pad
    // buttons keep their zero-based number, so JoystickButton0 reads "Pad button 0".
    if (code >= int(rl::KeyCode::JoystickButton0) && code < int(rl::KeyCode::JoystickButton0) + rl::kPadButtonCount)
        return "Pad button " + std::to_string(code - int(rl::KeyCode::JoystickButton0));
    return rl::KeyCodeName(key);
}

std::string KeyLabels::PadButton(const std::string& name) {
    for (const PadNamed& p : kPad)
        if (name == p.name) return p.label;
    return name;
}

}  // namespace Pelotan
