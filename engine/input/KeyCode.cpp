/*
 * Converts between key codes and their text names. KeyCodeFromName tries the readings of a name in
 * a fixed order: a single printable character, a whole decimal number, an enumerator name, then an
 * everyday alias; the first that fits decides. KeyCodeName goes the other way using the enumerator
 * table alone, and falls back to the number for codes without an entry. The tables are constant
 * and no state is kept between calls.
 */
#include "engine/input/KeyCode.h"

#include <cctype>
#include <charconv>

namespace rl {

namespace {

// One row of the lookup tables. name points at a string literal, so rows own nothing and the
// tables can be constexpr.
struct KeyName {
    const char* name;
    KeyCode key;
};

// Searched from the top by both functions, with the first match winning: should two rows carry the
// same code, KeyCodeName reports the earlier one. A key added to the enum without a row here can
// still be given by number, but not by its name.
constexpr KeyName kKeyNames[] = {
    {"None", KeyCode::None},
    {"Backspace", KeyCode::Backspace},
    {"Tab", KeyCode::Tab},
    {"Clear", KeyCode::Clear},
    {"Return", KeyCode::Return},
    {"Pause", KeyCode::Pause},
    {"Escape", KeyCode::Escape},
    {"Space", KeyCode::Space},
    {"Exclaim", KeyCode::Exclaim},
    {"DoubleQuote", KeyCode::DoubleQuote},
    {"Hash", KeyCode::Hash},
    {"Dollar", KeyCode::Dollar},
    {"Percent", KeyCode::Percent},
    {"Ampersand", KeyCode::Ampersand},
    {"Quote", KeyCode::Quote},
    {"LeftParen", KeyCode::LeftParen},
    {"RightParen", KeyCode::RightParen},
    {"Asterisk", KeyCode::Asterisk},
    {"Plus", KeyCode::Plus},
    {"Comma", KeyCode::Comma},
    {"Minus", KeyCode::Minus},
    {"Period", KeyCode::Period},
    {"Slash", KeyCode::Slash},
    {"Alpha0", KeyCode::Alpha0},
    {"Alpha1", KeyCode::Alpha1},
    {"Alpha2", KeyCode::Alpha2},
    {"Alpha3", KeyCode::Alpha3},
    {"Alpha4", KeyCode::Alpha4},
    {"Alpha5", KeyCode::Alpha5},
    {"Alpha6", KeyCode::Alpha6},
    {"Alpha7", KeyCode::Alpha7},
    {"Alpha8", KeyCode::Alpha8},
    {"Alpha9", KeyCode::Alpha9},
    {"Colon", KeyCode::Colon},
    {"Semicolon", KeyCode::Semicolon},
    {"Less", KeyCode::Less},
    {"Equals", KeyCode::Equals},
    {"Greater", KeyCode::Greater},
    {"Question", KeyCode::Question},
    {"At", KeyCode::At},
    {"LeftBracket", KeyCode::LeftBracket},
    {"Backslash", KeyCode::Backslash},
    {"RightBracket", KeyCode::RightBracket},
    {"Caret", KeyCode::Caret},
    {"Underscore", KeyCode::Underscore},
    {"BackQuote", KeyCode::BackQuote},
    {"A", KeyCode::A},
    {"B", KeyCode::B},
    {"C", KeyCode::C},
    {"D", KeyCode::D},
    {"E", KeyCode::E},
    {"F", KeyCode::F},
    {"G", KeyCode::G},
    {"H", KeyCode::H},
    {"I", KeyCode::I},
    {"J", KeyCode::J},
    {"K", KeyCode::K},
    {"L", KeyCode::L},
    {"M", KeyCode::M},
    {"N", KeyCode::N},
    {"O", KeyCode::O},
    {"P", KeyCode::P},
    {"Q", KeyCode::Q},
    {"R", KeyCode::R},
    {"S", KeyCode::S},
    {"T", KeyCode::T},
    {"U", KeyCode::U},
    {"V", KeyCode::V},
    {"W", KeyCode::W},
    {"X", KeyCode::X},
    {"Y", KeyCode::Y},
    {"Z", KeyCode::Z},
    {"LeftCurlyBracket", KeyCode::LeftCurlyBracket},
    {"Pipe", KeyCode::Pipe},
    {"RightCurlyBracket", KeyCode::RightCurlyBracket},
    {"Tilde", KeyCode::Tilde},
    {"Delete", KeyCode::Delete},
    {"Keypad0", KeyCode::Keypad0},
    {"Keypad1", KeyCode::Keypad1},
    {"Keypad2", KeyCode::Keypad2},
    {"Keypad3", KeyCode::Keypad3},
    {"Keypad4", KeyCode::Keypad4},
    {"Keypad5", KeyCode::Keypad5},
    {"Keypad6", KeyCode::Keypad6},
    {"Keypad7", KeyCode::Keypad7},
    {"Keypad8", KeyCode::Keypad8},
    {"Keypad9", KeyCode::Keypad9},
    {"KeypadPeriod", KeyCode::KeypadPeriod},
    {"KeypadDivide", KeyCode::KeypadDivide},
    {"KeypadMultiply", KeyCode::KeypadMultiply},
    {"KeypadMinus", KeyCode::KeypadMinus},
    {"KeypadPlus", KeyCode::KeypadPlus},
    {"KeypadEnter", KeyCode::KeypadEnter},
    {"KeypadEquals", KeyCode::KeypadEquals},
    {"UpArrow", KeyCode::UpArrow},
    {"DownArrow", KeyCode::DownArrow},
    {"RightArrow", KeyCode::RightArrow},
    {"LeftArrow", KeyCode::LeftArrow},
    {"Insert", KeyCode::Insert},
    {"Home", KeyCode::Home},
    {"End", KeyCode::End},
    {"PageUp", KeyCode::PageUp},
    {"PageDown", KeyCode::PageDown},
    {"F1", KeyCode::F1},
    {"F2", KeyCode::F2},
    {"F3", KeyCode::F3},
    {"F4", KeyCode::F4},
    {"F5", KeyCode::F5},
    {"F6", KeyCode::F6},
    {"F7", KeyCode::F7},
    {"F8", KeyCode::F8},
    {"F9", KeyCode::F9},
    {"F10", KeyCode::F10},
    {"F11", KeyCode::F11},
    {"F12", KeyCode::F12},
    {"F13", KeyCode::F13},
    {"F14", KeyCode::F14},
    {"F15", KeyCode::F15},
    {"Numlock", KeyCode::Numlock},
    {"CapsLock", KeyCode::CapsLock},
    {"ScrollLock", KeyCode::ScrollLock},
    {"RightShift", KeyCode::RightShift},
    {"LeftShift", KeyCode::LeftShift},
    {"RightControl", KeyCode::RightControl},
    {"LeftControl", KeyCode::LeftControl},
    {"RightAlt", KeyCode::RightAlt},
    {"LeftAlt", KeyCode::LeftAlt},
    {"RightCommand", KeyCode::RightCommand},
    {"LeftCommand", KeyCode::LeftCommand},
    {"LeftWindows", KeyCode::LeftWindows},
    {"RightWindows", KeyCode::RightWindows},
    {"AltGr", KeyCode::AltGr},
    {"Help", KeyCode::Help},
    {"Print", KeyCode::Print},
    {"SysReq", KeyCode::SysReq},
    {"Break", KeyCode::Break},
    {"Menu", KeyCode::Menu},
    {"Mouse0", KeyCode::Mouse0},
    {"Mouse1", KeyCode::Mouse1},
    {"Mouse2", KeyCode::Mouse2},
    {"Mouse3", KeyCode::Mouse3},
    {"Mouse4", KeyCode::Mouse4},
    {"Mouse5", KeyCode::Mouse5},
    {"Mouse6", KeyCode::Mouse6},
    {"JoystickButton0", KeyCode::JoystickButton0},
    {"JoystickButton1", KeyCode::JoystickButton1},
    {"JoystickButton2", KeyCode::JoystickButton2},
    {"JoystickButton3", KeyCode::JoystickButton3},
    {"JoystickButton4", KeyCode::JoystickButton4},
    {"JoystickButton5", KeyCode::JoystickButton5},
    {"JoystickButton6", KeyCode::JoystickButton6},
    {"JoystickButton7", KeyCode::JoystickButton7},
    {"JoystickButton8", KeyCode::JoystickButton8},
    {"JoystickButton9", KeyCode::JoystickButton9},
    {"JoystickButton10", KeyCode::JoystickButton10},
    {"JoystickButton11", KeyCode::JoystickButton11},
    {"JoystickButton12", KeyCode::JoystickButton12},
    {"JoystickButton13", KeyCode::JoystickButton13},
    {"JoystickButton14", KeyCode::JoystickButton14},
    {"JoystickButton15", KeyCode::JoystickButton15},
    {"JoystickButton16", KeyCode::JoystickButton16},
    {"JoystickButton17", KeyCode::JoystickButton17},
    {"JoystickButton18", KeyCode::JoystickButton18},
    {"JoystickButton19", KeyCode::JoystickButton19},
};

// Everyday words for keys whose enumerator names are long.
constexpr KeyName kAliases[] = {
    {"up", KeyCode::UpArrow}, {"down", KeyCode::DownArrow}, {"left", KeyCode::LeftArrow},
    {"right", KeyCode::RightArrow}, {"enter", KeyCode::Return}, {"esc", KeyCode::Escape},
    {"leftctrl", KeyCode::LeftControl}, {"rightctrl", KeyCode::RightControl}, {"ctrl", KeyCode::LeftControl},
    {"shift", KeyCode::LeftShift}, {"alt", KeyCode::LeftAlt}, {"del", KeyCode::Delete},
    {"pageup", KeyCode::PageUp}, {"pagedown", KeyCode::PageDown},
};

// Reduces a name to a form that ignores case, spaces and underscores, so "Left Shift",
// "left_shift" and "LEFTSHIFT" all become "leftshift". Other punctuation is kept, which means
// "left-shift" does not match.
std::string Normalised(std::string_view s) {
    std::string out;
    // The cast to unsigned char matters: std::tolower is undefined for negative values, which a
    // plain char can hold for non-ASCII bytes.
    for (char c : s)
        if (c != ' ' && c != '_') out += char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

// Returns false and leaves out untouched when the name cannot be resolved, so a caller's earlier
// value survives a failed lookup.
bool KeyCodeFromName(std::string_view name, KeyCode& out) {
    // Must come before the other readings. A lone digit means the character, so "5" gives code 53
    // and not 5, and a lone "_" or space would be stripped to nothing by Normalised further down.
    if (name.size() == 1) {
        unsigned char c = static_cast<unsigned char>(name[0]);
        // Printable ASCII only, 32 to 126. The character's own code becomes the key code, with
        // letters lowered first: "W" and "w" both give 119. Other single bytes fall through to the
        // readings below and match nothing there.
        if (c >= 32 && c < 127) {
            out = KeyCode(std::tolower(c));
            return true;
        }
    }
    int number = 0;
    // from_chars works on the pointer range, so the view needs no terminating zero. It skips no
    // leading spaces and takes no plus sign.
    auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), number);
    // The whole text must have been used: "12ab" stops after 12 and is then tried as a name. A
    // number too large for int sets ec and also goes on to the names, where nothing matches it.
    if (ec == std::errc() && end == name.data() + name.size()) {
        // Keeps the result usable as an index into arrays of kKeyCodeLimit entries, such as the
        // key bitsets of Input. A number within range is accepted even if no row names it. One
        // outside it fails at once, without a try at the names.
        if (number < 0 || number >= kKeyCodeLimit) return false;
        out = KeyCode(number);
        return true;
    }
    std::string wanted = Normalised(name);
    // Reached with nothing left for names such as "__", made up only of the characters that
    // Normalised drops.
    if (wanted.empty()) return false;
    // Each row is normalised again during the scan, building a string per comparison. That suits
    // loading a configuration or a script better than a lookup repeated every frame.
    for (const KeyName& k : kKeyNames)
        if (Normalised(k.name) == wanted) {
            out = k.key;
            return true;
        }
    // Consulted last, so an alias cannot take over an enumerator's name. The rows are compared as
    // they stand, without Normalised, so a new alias must be written in lower case with no spaces
    // or underscores or it will never match.
    for (const KeyName& k : kAliases)
        if (k.name == wanted) {
            out = k.key;
            return true;
        }
    return false;
}

// Aliases are never returned: LeftControl comes back as "LeftControl", not "ctrl".
std::string KeyCodeName(KeyCode key) {
    for (const KeyName& k : kKeyNames)
        if (k.key == key) return k.name;
    // For a code without a row, the decimal text. With two or more digits and a value below
    // kKeyCodeLimit, KeyCodeFromName reads it back as the same code.
    return std::to_string(int(key));
}

}  // namespace rl
