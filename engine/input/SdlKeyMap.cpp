/*
 * Translates SDL key codes into the game's numbering, without keeping state. A key is tried as an
 * ASCII character, then against runs that count up in step on both sides, then in a switch for
 * single keys. A key that matches nothing becomes KeyCode::None.
 */
#include "engine/input/SdlKeyMap.h"

namespace rl {

KeyCode KeyCodeFromSdl(SDL_Keycode key) {
    // SDL numbers printable keys by their ASCII (lower-case) character, as the game does.
    if (key >= 8 && key <= 127 && key != SDLK_UNKNOWN) {
        // KeyCode has no entries for 65 to 90, so upper case is folded onto lower case: 'A' (65)
        // becomes 97, KeyCode::A.
        if (key >= 'A' && key <= 'Z') return KeyCode(key - 'A' + 'a');
        return KeyCode(key);
    }
    // SDL's codes for F12 and F13 are not adjacent, so one offset cannot cover F1 to F15. F5 gives
    // 282 + 4 = 286.
    if (key >= SDLK_F1 && key <= SDLK_F12) return KeyCode(int(KeyCode::F1) + (key - SDLK_F1));
    if (key >= SDLK_F13 && key <= SDLK_F15) return KeyCode(int(KeyCode::F13) + (key - SDLK_F13));
    // SDL puts keypad 0 after 9, the game puts it before 1, so zero needs its own case below.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return KeyCode(int(KeyCode::Keypad1) + (key - SDLK_KP_1));
    switch (key) {
        case SDLK_KP_0: return KeyCode::Keypad0;
        case SDLK_KP_PERIOD: return KeyCode::KeypadPeriod;
        case SDLK_KP_DIVIDE: return KeyCode::KeypadDivide;
        case SDLK_KP_MULTIPLY: return KeyCode::KeypadMultiply;
        case SDLK_KP_MINUS: return KeyCode::KeypadMinus;
        case SDLK_KP_PLUS: return KeyCode::KeypadPlus;
        case SDLK_KP_ENTER: return KeyCode::KeypadEnter;
        case SDLK_KP_EQUALS: return KeyCode::KeypadEquals;
        case SDLK_UP: return KeyCode::UpArrow;
        case SDLK_DOWN: return KeyCode::DownArrow;
        case SDLK_RIGHT: return KeyCode::RightArrow;
        case SDLK_LEFT: return KeyCode::LeftArrow;
        case SDLK_INSERT: return KeyCode::Insert;
        case SDLK_HOME: return KeyCode::Home;
        case SDLK_END: return KeyCode::End;
        case SDLK_PAGEUP: return KeyCode::PageUp;
        case SDLK_PAGEDOWN: return KeyCode::PageDown;
        case SDLK_NUMLOCKCLEAR: return KeyCode::Numlock;
        case SDLK_CAPSLOCK: return KeyCode::CapsLock;
        case SDLK_SCROLLLOCK: return KeyCode::ScrollLock;
        case SDLK_RSHIFT: return KeyCode::RightShift;
        case SDLK_LSHIFT: return KeyCode::LeftShift;
        case SDLK_RCTRL: return KeyCode::RightControl;
        case SDLK_LCTRL: return KeyCode::LeftControl;
        case SDLK_RALT: return KeyCode::RightAlt;
        case SDLK_LALT: return KeyCode::LeftAlt;
        // SDL has one GUI key per side for Command and Windows alike, so LeftWindows and
        // RightWindows never come out of this function.
        case SDLK_RGUI: return KeyCode::RightCommand;
        case SDLK_LGUI: return KeyCode::LeftCommand;
        case SDLK_MODE: return KeyCode::AltGr;
        case SDLK_HELP: return KeyCode::Help;
        case SDLK_PRINTSCREEN: return KeyCode::Print;
        case SDLK_SYSREQ: return KeyCode::SysReq;
        case SDLK_PAUSE: return KeyCode::Pause;
        case SDLK_MENU: return KeyCode::Menu;
        case SDLK_CLEAR: return KeyCode::Clear;
        default: return KeyCode::None;
    }
}

}  // namespace rl
