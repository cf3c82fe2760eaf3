#pragma once
#include <string>
#include <vector>

#include "engine/input/KeyCode.h"

namespace rl {
class Input;
class Prefs;
}  // namespace rl

namespace Pelotan {

class InputManager;

enum class BindingDevice { Keyboard, Pad };

// One key or pad button the race reads. The keyboard's throttle, brake and steering have a second
// key each (arrows and W/A/S/D out of the box).
struct Binding {
    std::string id;     // "Throttle", "ThrottleAlt", "Nitro", ...
    std::string label;  // what the controls page calls it
    BindingDevice device = BindingDevice::Keyboard;
    int key = 0;         // keyboard: the engine's key number
    std::string button;  // pad: the configured button name ("A", "LB", ...)

    // Stored beside the other settings: "Key" or "Pad" followed by the id.
    std::string StoreKey() const;
    bool SameInput(const Binding& other) const;
};

// The player's keys and pad buttons for a race: defaults, the stored choices over them, and how they
// reach the input manager and the input configuration the race reads.
class ControlBindings {
public:
    struct PadButton {
        const char* name;
        rl::KeyCode key;
    };
    // The pad buttons a binding may use, as the input configuration names them.
    static const std::vector<PadButton>& PadButtons();
    // A key a keyboard binding may use: a named keyboard key (no mouse, pad or unnamed number).
    static bool Bindable(rl::KeyCode key);

    static ControlBindings Defaults();
    // The defaults with every stored choice over them; a damaged stored value keeps the default and
    // logs one line naming the key.
    static ControlBindings Stored(const rl::Prefs& prefs);
    static bool AnyStored(const rl::Prefs& prefs);
    // What a running race reads: the input manager's keys and buttons and the configured axes' keys.
    static ControlBindings Of(const InputManager& manager, const rl::Input* input);
    // The stored bindings applied to the race's input manager and the world's input configuration.
    // Nothing stored: the scene's own keys stay as authored.
    static void ApplyStored(const rl::Prefs& prefs, InputManager& manager, rl::Input* input);

    const std::vector<Binding>& All() const { return bindings_; }
    const Binding* Find(const std::string& id) const;
    // The other bindings of the same device that already use what `candidate` would use.
    std::vector<const Binding*> UsersOf(const Binding& candidate) const;
    // Changes one binding (false for an unknown id or an input the binding cannot take).
    bool Set(const Binding& changed);
    void Save(rl::Prefs& prefs, const std::string& id) const;
    // Every binding back to its default, in the store too (one transaction).
    void ResetToDefaults(rl::Prefs& prefs);

    void ApplyTo(InputManager& manager, rl::Input* input) const;

private:
    Binding* FindMutable(const std::string& id);
    std::vector<Binding> bindings_;
};

}  // namespace Pelotan
