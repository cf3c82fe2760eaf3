/*
 * Holds the table of keyboard and pad bindings and moves it between the preferences, the input
 * manager and the input axes. Defaults builds the full table, and the other ways of making one
 * start from it and overwrite entries, so the ids listed there are the ones the rest relies on.
 * Changes go through Set, which validates them; Save stores one binding, and ApplyTo puts the
 * table into effect. Setting, saving and applying are separate steps.
 */
#include "game/input/ControlBindings.h"

#include <cctype>
#include <climits>
#include <utility>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "game/input/InputManager.h"
#include "game/input/KeyLabels.h"

namespace Pelotan {

using rl::KeyCode;

// The device prefix keeps an action's two bindings apart in the store: Nitro is saved as
// "KeyNitro" and "PadNitro". Changing either part orphans values already stored.
std::string Binding::StoreKey() const { return (device == BindingDevice::Keyboard ? "Key" : "Pad") + id; }

// Only the field belonging to the device is compared, as the other one is just a filler.
bool Binding::SameInput(const Binding& other) const {
    if (device != other.device) return false;
    return device == BindingDevice::Keyboard ? key == other.key : button == other.button;
}

const std::vector<ControlBindings::PadButton>& ControlBindings::PadButtons() {
    static const std::vector<PadButton> buttons = {
        {"A", KeyCode::JoystickButton0},    {"B", KeyCode::JoystickButton1},     {"X", KeyCode::JoystickButton2},
        {"Y", KeyCode::JoystickButton3},    {"LB", KeyCode::JoystickButton4},    {"RB", KeyCode::JoystickButton5},
        {"Back", KeyCode::JoystickButton6}, {"Start", KeyCode::JoystickButton7}, {"LeftAnalogueClick", KeyCode::JoystickButton8},
        {"RightAnalogueClick", KeyCode::JoystickButton9}};
    return buttons;
}

// Accepts codes from 1 up to just below Mouse0 that have a name not starting with a digit. Both
// stored and newly chosen keys pass through this test.
bool ControlBindings::Bindable(KeyCode key) {
    const int code = int(key);
    if (code <= 0 || code >= int(KeyCode::Mouse0)) return false;
    const std::string name = rl::KeyCodeName(key);
    // The cast is needed because std::isdigit is undefined for negative char values.
    return !name.empty() && !std::isdigit(static_cast<unsigned char>(name[0]));
}

namespace {

// The match is exact, including case, against the names in PadButtons.
bool KnownPadButton(const std::string& name) {
    for (const auto& b : ControlBindings::PadButtons())
        if (name == b.name) return true;
    return false;
}

// Key and Pad leave the other device's field at 0 or empty.
Binding Key(const char* id, const char* label, KeyCode key) { return {id, label, BindingDevice::Keyboard, int(key), {}}; }
Binding Pad(const char* id, const char* label, const std::string& button) { return {id, label, BindingDevice::Pad, 0, button}; }

}  // namespace

// Apart from pedals, steering and the keyboard handbrake, the values come from freshly constructed
// input structs, so changing a default there changes it here. The pad has no entries for throttle,
// foot brake or steering.
ControlBindings ControlBindings::Defaults() {
    const KeyboardInput k;
    const XboxControllerInput p;
    ControlBindings b;
    // The steering and pedal keys are the shipped input configuration's "Vertical", "Horizontal" and "Jump".
    b.bindings_ = {
        Key("Throttle", "Throttle", KeyCode::UpArrow),
        Key("ThrottleAlt", "Throttle", KeyCode::W),
        Key("Brake", "Brake / reverse", KeyCode::DownArrow),
        Key("BrakeAlt", "Brake / reverse", KeyCode::S),
        Key("SteerLeft", "Steer left", KeyCode::LeftArrow),
        Key("SteerLeftAlt", "Steer left", KeyCode::A),
        Key("SteerRight", "Steer right", KeyCode::RightArrow),
        Key("SteerRightAlt", "Steer right", KeyCode::D),
        Key("Handbrake", "Handbrake", KeyCode::Space),
        Key("Nitro", "Nitro", KeyCode(k.nitroKey)),
        Key("Wheelie", "Wheelie", KeyCode(k.wheelieKey)),
        Key("Stoppie", "Stoppie", KeyCode(k.stoppieKey)),
        Key("SwitchCamera", "Change camera", KeyCode(k.switchCamera)),
        Key("LookLeft", "Look left", KeyCode(k.cameraLookLEFT)),
        Key("LookRight", "Look right", KeyCode(k.cameraLookRIGHT)),
        Key("LookBack", "Look back", KeyCode(k.cameraLookBACK)),
        Key("Respawn", "Respawn on the road", KeyCode(k.respawnKey)),
        Key("Pause", "Pause", KeyCode(k.pauseKey)),
        Pad("Handbrake", "Handbrake", p.handbrakeButton),
        Pad("Nitro", "Nitro", p.nitroButton),
        Pad("Wheelie", "Wheelie", p.wheelieButton),
        Pad("Stoppie", "Stoppie", p.stoppieButton),
        Pad("SwitchCamera", "Change camera", p.switchCamera),
        Pad("LookLeft", "Look left", p.cameraLookLEFT),
        Pad("LookRight", "Look right", p.cameraLookRIGHT),
        Pad("LookBack", "Look back", p.cameraLookBACK),
        Pad("Respawn", "Respawn on the road", p.respawnButton),
        Pad("Pause", "Pause", p.pauseButton),
    };
    return b;
}

// Overlays the stored values on the defaults one by one. A missing or invalid value leaves that
// binding at its default without affecting the others, and the warnings name that default because
// x is still unchanged. Two actions sharing an input are not rejected.
ControlBindings ControlBindings::Stored(const rl::Prefs& prefs) {
    ControlBindings b = Defaults();
    for (Binding& x : b.bindings_) {
        const std::string key = x.StoreKey();
        if (!prefs.HasKey(key)) continue;
        if (x.device == BindingDevice::Keyboard) {
            // A value of the wrong kind reads as INT_MIN; the store has said so already.
            const int code = prefs.GetInt(key, INT_MIN);
            if (Bindable(KeyCode(code))) x.key = code;
            else if (code != INT_MIN)
                rl::Log::Warning(rl::Str("Stored \"", key, "\" ", code, " is not a key; using ", KeyLabels::Key(x.key)));
        } else {
            const std::string name = prefs.GetString(key);
            if (KnownPadButton(name)) x.button = name;
            else rl::Log::Warning(rl::Str("Stored \"", key, "\" \"", name, "\" is not a pad button; using ", KeyLabels::PadButton(x.button)));
        }
    }
    return b;
}

// Tests only that a key exists, not that its value is valid.
bool ControlBindings::AnyStored(const rl::Prefs& prefs) {
    for (const Binding& x : Defaults().bindings_)
        if (prefs.HasKey(x.StoreKey())) return true;
    return false;
}

void ControlBindings::ApplyStored(const rl::Prefs& prefs, InputManager& manager, rl::Input* input) {
    // With nothing stored, the manager and the axes keep the settings they already have. A single
    // stored binding is enough to apply the whole table, defaults included.
    if (AnyStored(prefs)) Stored(prefs).ApplyTo(manager, input);
}

// Reads the bindings in effect, the reverse of ApplyTo. Without an input, or where a key axis is
// absent, the pedal, steering and keyboard handbrake entries show the defaults.
ControlBindings ControlBindings::Of(const InputManager& manager, const rl::Input* input) {
    ControlBindings b = Defaults();
    const KeyboardInput& k = manager.keyboardInput;
    const XboxControllerInput& p = manager.xboxControllerInput;
    const std::pair<const char*, int> keys[] = {{"Nitro", k.nitroKey},           {"Wheelie", k.wheelieKey},
                                                {"Stoppie", k.stoppieKey},       {"SwitchCamera", k.switchCamera},
                                                {"LookLeft", k.cameraLookLEFT},  {"LookRight", k.cameraLookRIGHT},
                                                {"LookBack", k.cameraLookBACK},  {"Respawn", k.respawnKey},
                                                {"Pause", k.pauseKey}};
    // FindMutable's result is not checked, so each id in these lists must also exist in Defaults.
    for (const auto& [id, code] : keys) b.FindMutable(id)->key = code;
    const std::pair<const char*, std::string> buttons[] = {
        {"PadHandbrake", p.handbrakeButton}, {"PadNitro", p.nitroButton},         {"PadWheelie", p.wheelieButton},
        {"PadStoppie", p.stoppieButton},     {"PadSwitchCamera", p.switchCamera}, {"PadLookLeft", p.cameraLookLEFT},
        {"PadLookRight", p.cameraLookRIGHT}, {"PadLookBack", p.cameraLookBACK},   {"PadRespawn", p.respawnButton},
        {"PadPause", p.pauseButton}};
    for (const auto& [id, name] : buttons) b.FindMutable(id)->button = name;
    if (!input) return b;
    // Takes the first key-driven axis of that name and stops; a null id skips that side of the
    // axis. Throttle and steering right are the positive sides, brake and steering left the
    // negative ones.
    auto read = [&](const std::string& axis, const char* pos, const char* altPos, const char* neg, const char* altNeg) {
        for (const rl::AxisDefinition& a : input->Config().axes) {
            if (a.name != axis || a.source != rl::AxisSource::Keys) continue;
            if (pos) b.FindMutable(pos)->key = int(a.positive);
            if (altPos) b.FindMutable(altPos)->key = int(a.altPositive);
            if (neg) b.FindMutable(neg)->key = int(a.negative);
            if (altNeg) b.FindMutable(altNeg)->key = int(a.altNegative);
            return;
        }
    };
    read(k.verticalAxis, "Throttle", "ThrottleAlt", "Brake", "BrakeAlt");
    read(k.horizontalAxis, "SteerRight", "SteerRightAlt", "SteerLeft", "SteerLeftAlt");
    read(k.handbrakeAxis, "Handbrake", nullptr, nullptr, nullptr);
    return b;
}

const Binding* ControlBindings::Find(const std::string& id) const {
    // The cast only shares the lookup: FindMutable changes nothing itself, and the result is
    // handed out as const again.
    return const_cast<ControlBindings*>(this)->FindMutable(id);
}

Binding* ControlBindings::FindMutable(const std::string& id) {
    // Ids repeat across devices; callers name the keyboard's plainly and the pad's with "Pad".
    const bool pad = id.rfind("Pad", 0) == 0;
    // "PadNitro" searches the pad entries for "Nitro", while "Nitro" searches the keyboard ones. A
    // keyboard id must therefore not begin with "Pad", or it could not be found.
    const std::string bare = pad ? id.substr(3) : id;
    for (Binding& x : bindings_)
        if (x.id == bare && (x.device == BindingDevice::Pad) == pad) return &x;
    return nullptr;
}

// Lists the other bindings that use the candidate's input, leaving out the binding being changed.
// With the default table, Nitro tried on Space returns the keyboard Handbrake. Main and
// alternative keys have different ids, so they count as separate users. The pointers refer into
// this table and last only as long as its entries.
std::vector<const Binding*> ControlBindings::UsersOf(const Binding& candidate) const {
    std::vector<const Binding*> users;
    for (const Binding& x : bindings_)
        if (!(x.id == candidate.id && x.device == candidate.device) && x.SameInput(candidate)) users.push_back(&x);
    return users;
}

// Copies only the key or button, so the label stays the table's own. An unknown id or an invalid
// input returns false and changes nothing. Clashes are not checked here; UsersOf reports them.
bool ControlBindings::Set(const Binding& changed) {
    Binding* x = FindMutable((changed.device == BindingDevice::Pad ? "Pad" : "") + changed.id);
    if (!x) return false;
    if (changed.device == BindingDevice::Keyboard) {
        if (!Bindable(KeyCode(changed.key))) return false;
        x->key = changed.key;
    } else {
        if (!KnownPadButton(changed.button)) return false;
        x->button = changed.button;
    }
    return true;
}

// Writes under the same StoreKey and in the same type that Stored reads back: a number for keys, a
// name for pad buttons. An unknown id writes nothing.
void ControlBindings::Save(rl::Prefs& prefs, const std::string& id) const {
    const Binding* x = Find(id);
    if (!x) return;
    if (x->device == BindingDevice::Keyboard) prefs.SetInt(x->StoreKey(), x->key);
    else prefs.SetString(x->StoreKey(), x->button);
}

void ControlBindings::ResetToDefaults(rl::Prefs& prefs) {
    *this = Defaults();
    // The defaults are written out rather than the stored entries removed, so AnyStored is true
    // afterwards and ApplyStored applies them. The live input does not change until ApplyTo is
    // called.
    prefs.WriteAtomically([&] {
        for (const Binding& x : bindings_) Save(prefs, (x.device == BindingDevice::Pad ? "Pad" : "") + x.id);
    });
}

void ControlBindings::ApplyTo(InputManager& manager, rl::Input* input) const {
    // Both lookups dereference Find directly and rely on the ids being present in the table.
    auto key = [this](const char* id) { return Find(id)->key; };
    auto pad = [this](const char* id) { return Find(std::string("Pad") + id)->button; };
    KeyboardInput& k = manager.keyboardInput;
    k.nitroKey = key("Nitro");
    k.wheelieKey = key("Wheelie");
    k.stoppieKey = key("Stoppie");
    k.switchCamera = key("SwitchCamera");
    k.cameraLookLEFT = key("LookLeft");
    k.cameraLookRIGHT = key("LookRight");
    k.cameraLookBACK = key("LookBack");
    k.respawnKey = key("Respawn");
    k.pauseKey = key("Pause");
    XboxControllerInput& p = manager.xboxControllerInput;
    p.handbrakeButton = pad("Handbrake");
    p.nitroButton = pad("Nitro");
    p.wheelieButton = pad("Wheelie");
    p.stoppieButton = pad("Stoppie");
    p.switchCamera = pad("SwitchCamera");
    p.cameraLookLEFT = pad("LookLeft");
    p.cameraLookRIGHT = pad("LookRight");
    p.cameraLookBACK = pad("LookBack");
    p.respawnButton = pad("Respawn");
    p.pauseButton = pad("Pause");
    // Without an input the manager's fields above are still updated, but pedals, steering and the
    // keyboard handbrake are not.
    if (!input) return;

    // The pedal and steering keys live in the axes the race reads; only their key bindings change
    // (pad sticks and triggers on the same names stay).
    rl::InputConfig config = input->Config();
    // Mirrors the reading in Of, so both must pair ids and axis sides alike. Rebinding SteerLeft
    // to J sets the horizontal axis's negative key to J and leaves A as the alternative.
    auto rebind = [&](const std::string& axis, const char* pos, const char* altPos, const char* neg, const char* altNeg) {
        for (rl::AxisDefinition& a : config.axes) {
            if (a.name != axis || a.source != rl::AxisSource::Keys) continue;
            if (pos) a.positive = KeyCode(key(pos));
            if (altPos) a.altPositive = KeyCode(key(altPos));
            if (neg) a.negative = KeyCode(key(neg));
            if (altNeg) a.altNegative = KeyCode(key(altNeg));
            // Stops at the first key-driven axis of the name; the warning is reached only if there
            // was none.
            return;
        }
        rl::Log::Warning(rl::Str("The input configuration has no keys for \"", axis, "\"; its rebound keys are not used"));
    };
    rebind(k.verticalAxis, "Throttle", "ThrottleAlt", "Brake", "BrakeAlt");
    rebind(k.horizontalAxis, "SteerRight", "SteerRightAlt", "SteerLeft", "SteerLeftAlt");
    rebind(k.handbrakeAxis, "Handbrake", nullptr, nullptr, nullptr);
    input->SetConfig(std::move(config));
}

}  // namespace Pelotan
