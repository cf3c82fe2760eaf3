/*
 * Turns a set of control bindings into the text of two help columns, each a heading followed by
 * one line per action; both columns share Rows(), and the pad column adds set lines for the analog
 * controls and the menus.
 */
#include "game/menu/ControlsText.h"

#include "game/input/KeyLabels.h"

namespace Pelotan {

namespace {

std::string Line(const std::string& what, const std::string& how) { return what + ": " + how + "\n"; }

// The bindings of one device in their order, a row per action: "Throttle: Up arrow / W".
std::string Rows(const ControlBindings& b, BindingDevice device) {
    std::string s;
    std::string label, keys;
    for (const Binding& x : b.All()) {
        if (x.device != device) continue;
        const std::string name = device == BindingDevice::Keyboard ? KeyLabels::Key(x.key) : KeyLabels::PadButton(x.button);
        // Only consecutive bindings of the device with the same label merge: W right after Up
        // arrow gives "Throttle: Up arrow / W", while a repeat further down starts a second row.
        if (x.label == label) {
            keys += " / " + name;
            continue;
        }
        if (!label.empty()) s += Line(label, keys);
        label = x.label;
        keys = name;
    }
    // The loop writes a row only when the next label begins, so the last one is written here.
    if (!label.empty()) s += Line(label, keys);
    return s;
}

}  // namespace

std::string ControlsText::Keyboard(const ControlBindings& b) { return "KEYBOARD\n" + Rows(b, BindingDevice::Keyboard); }

std::string ControlsText::Pad(const ControlBindings& b) {
    std::string s = "GAME PAD\n";
    s += Line("Throttle / brake", KeyLabels::PadButton("RT") + " / " + KeyLabels::PadButton("LT"));
    s += Line("Steer", KeyLabels::PadButton("LeftAnalogHorizontal"));
    s += Rows(b, BindingDevice::Pad);
    s += Line("Menus", "D-pad or stick moves, A chooses, B goes back");
    return s;
}

}  // namespace Pelotan
