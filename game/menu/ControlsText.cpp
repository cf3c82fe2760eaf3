#include "game/menu/ControlsText.h"

#include "engine/input/KeyCode.h"

namespace Pelotan {

namespace {
std::string Key(int code) { return rl::KeyCodeName(rl::KeyCode(code)); }
std::string Line(const std::string& what, const std::string& how) { return what + ": " + how + "\n"; }
}  // namespace

std::string ControlsText::Keyboard(const KeyboardInput& k) {
    std::string s = "KEYBOARD\n";
    s += Line("Throttle / brake", "Up / Down arrows or W / S");
    s += Line("Steer", "Left / Right arrows or A / D");
    s += Line("Handbrake", "Space");
    s += Line("Nitro", Key(k.nitroKey));
    s += Line("Wheelie", Key(k.wheelieKey));
    s += Line("Stoppie", Key(k.stoppieKey));
    s += Line("Change camera", Key(k.switchCamera));
    s += Line("Look left / right", Key(k.cameraLookLEFT) + " / " + Key(k.cameraLookRIGHT));
    s += Line("Look back", Key(k.cameraLookBACK));
    s += Line("Respawn on the road", Key(k.respawnKey));
    s += Line("Pause", Key(k.pauseKey));
    return s;
}

std::string ControlsText::Pad(const XboxControllerInput& p) {
    std::string s = "GAME PAD\n";
    s += Line("Throttle / brake", "Right / left trigger");
    s += Line("Steer", "Left stick");
    s += Line("Handbrake", p.handbrakeButton);
    s += Line("Nitro", p.nitroButton);
    s += Line("Wheelie / stoppie", p.wheelieButton + " / " + p.stoppieButton);
    s += Line("Change camera", p.switchCamera);
    s += Line("Look left / right", p.cameraLookLEFT + " / " + p.cameraLookRIGHT);
    s += Line("Look back", "Right stick click");
    s += Line("Respawn on the road", p.respawnButton);
    s += Line("Pause", p.pauseButton);
    s += Line("Menus", "D-pad or stick moves, A chooses, B goes back");
    return s;
}

}  // namespace Pelotan
