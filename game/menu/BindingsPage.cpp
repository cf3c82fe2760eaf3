/*
 * A click on a slot opens a capture, the update then polls for a key or pad button, and Offer
 * either asks for confirmation or stores the choice and applies it to the running input manager. A
 * capture is open exactly while slot_ is not negative, and every way out passes through
 * EndCapture. UI navigation is switched off for its duration and handed back a frame later. Two
 * static members let other code ask whether a cancel press belongs to a capture without holding a
 * page.
 */
#include "game/menu/BindingsPage.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/EventSystem.h"
#include "game/input/InputManager.h"
#include "game/input/KeyLabels.h"

namespace Pelotan {

namespace {
std::string KeyName(const Binding& b) { return b.device == BindingDevice::Keyboard ? KeyLabels::Key(b.key) : KeyLabels::PadButton(b.button); }
}  // namespace

void BindingSlot::Describe(rl::FieldTable<BindingSlot>& f) {
    f.Add("binding", &BindingSlot::binding).Add("button", &BindingSlot::button).Add("keyText", &BindingSlot::keyText);
}

void BindingsPage::Describe(rl::FieldTable<BindingsPage>& f) {
    f.Add("slots", &BindingsPage::slots)
        .Add("message", &BindingsPage::message)
        .Add("resetButton", &BindingsPage::resetButton)
        .Add("captureTimeout", &BindingsPage::captureTimeout);
}

void BindingsPage::OnCreate() {
    for (size_t i = 0; i < slots.size(); ++i) {
        rl::Button* b = slots[i].button.Get();
        if (!b) continue;
        if (!bindings_.Find(slots[i].binding))
            rl::Log::Warning(rl::Str("BindingsPage: \"", slots[i].binding, "\" is not a binding of the race"));
        // Listener ids are stored only for slots that have a button, in slot order, which
        // OnDestroyed relies on. The callback holds `this`, so it must be removed before the page
        // goes away.
        listeners_.push_back(b->onClick.AddListener([this, i] { StartCapture(int(i)); }));
    }
    if (rl::Button* r = resetButton.Get()) resetListener_ = r->onClick.AddListener([this] { ResetToDefaults(); });
}

void BindingsPage::OnDestroyed() {
    // The pointer is shared by all pages, so a page clears it only when it is its own.
    if (capturing_ == this) capturing_ = nullptr;
    size_t n = 0;
    // Walks the slots in the order of OnCreate and advances n only on slots with a button, which
    // pairs each button with its own id.
    for (BindingSlot& s : slots)
        if (rl::Button* b = s.button.Get(); b && n < listeners_.size()) b->onClick.RemoveListener(listeners_[n++]);
    if (rl::Button* r = resetButton.Get(); r && resetListener_) r->onClick.RemoveListener(resetListener_);
}

void BindingsPage::OnEnable() {
    // Reloading on each opening drops whatever this page held in memory in favour of the stored
    // choices.
    bindings_ = ControlBindings::Stored(rl::Prefs::Instance());
    SetMessage("Choose an action, then press its new key or pad button.");
    Refresh();
}

void BindingsPage::OnDisable() {
    if (Capturing()) EndCapture();
    // EndCapture only schedules the return of navigation for a later update, which a disabled page
    // cannot count on, so it is done here at once.
    RestoreNavigation();
}

void BindingsPage::Refresh() {
    for (size_t i = 0; i < slots.size(); ++i) {
        const Binding* b = bindings_.Find(slots[i].binding);
        rl::Text* t = slots[i].keyText.Get();
        if (!b || !t) continue;
        if (int(i) == slot_) t->text = b->device == BindingDevice::Keyboard ? "Press a key..." : "Press a pad button...";
        else t->text = KeyName(*b);
    }
}

void BindingsPage::SetMessage(const std::string& text) {
    if (rl::Text* t = message.Get()) t->text = text;
}

void BindingsPage::StartCapture(int slot) {
    // Refusing unknown bindings here is what lets the rest of a capture dereference Find's result
    // without a check.
    if (slot < 0 || size_t(slot) >= slots.size() || !bindings_.Find(slots[size_t(slot)].binding)) return;
    if (Capturing()) EndCapture();
    // While a restore is still pending, navigation is off because of the previous capture. Reading
    // it then would record false as the player's setting, so the value saved earlier is kept.
    if (rl::EventSystem* es = rl::EventSystem::Current(GetWorld()); es && !restoreNavigation_) navigationWas_ = es->sendNavigationEvents;
    restoreNavigation_ = false;
    slot_ = slot;
    startFrame_ = GetTime().frameCount;
    waited_ = 0;
    pending_.reset();
    capturing_ = this;
    // Arrows and Return are candidates now, not navigation.
    if (rl::EventSystem* es = rl::EventSystem::Current(GetWorld())) es->sendNavigationEvents = false;
    const Binding* b = bindings_.Find(slots[size_t(slot)].binding);
    SetMessage(b->device == BindingDevice::Keyboard ? b->label + ": press a key (Escape keeps " + KeyName(*b) + ")"
                                                     : b->label + ": press a pad button (Escape keeps " + KeyName(*b) + ")");
    Refresh();
}

void BindingsPage::EndCapture() {
    slot_ = -1;
    pending_.reset();
    if (capturing_ == this) capturing_ = nullptr;
    endedFrame_ = GetTime().frameCount;
    // Navigation comes back next frame, so the key just taken does not also press the focused slot.
    restoreNavigation_ = true;
    Refresh();
}

void BindingsPage::RestoreNavigation() {
    if (!restoreNavigation_) return;
    restoreNavigation_ = false;
    if (rl::EventSystem* es = rl::EventSystem::Current(GetWorld())) es->sendNavigationEvents = navigationWas_;
}

void BindingsPage::CancelCapture(const std::string& why) {
    if (!Capturing()) return;
    // Looked up first, because EndCapture resets slot_ to -1.
    const Binding* b = bindings_.Find(slots[size_t(slot_)].binding);
    EndCapture();
    SetMessage(why + ": " + b->label + " keeps " + KeyName(*b) + ".");
}

// The ended frame starts at UINT64_MAX, so before the first capture no real frame number matches
// it.
bool BindingsPage::OwnsCancel(uint64_t frame) { return capturing_ != nullptr || endedFrame_ == frame; }

void BindingsPage::OnUpdate() {
    if (!Capturing()) {
        // Waits until the frame number has moved past the one the capture ended in.
        if (GetTime().frameCount != endedFrame_) RestoreNavigation();
        return;
    }
    // The press that opened the capture is not its answer.
    if (GetTime().frameCount == startFrame_) return;
    rl::Input* in = rl::Input::Of(GetWorld());
    if (!in) return;
    // Unscaled time keeps the timeout running while game time is slowed or stopped. It counts from
    // StartCapture and is not restarted when a conflict is reported.
    waited_ += GetTime().unscaledDelta;
    // Tested before the key scan, so Escape always cancels and can never become a binding here.
    if (in->GetKeyDown(rl::KeyCode::Escape)) {
        CancelCapture("Cancelled");
        return;
    }
    if (waited_ > captureTimeout) {
        CancelCapture("Nothing pressed");
        return;
    }
    Binding candidate = *bindings_.Find(slots[size_t(slot_)].binding);
    if (candidate.device == BindingDevice::Keyboard) {
        // Code 0 and everything from Mouse0 upwards are left out. If several keys go down in one
        // frame, the lowest bindable code wins.
        for (int code = 1; code < int(rl::KeyCode::Mouse0); ++code) {
            if (!in->GetKeyDown(rl::KeyCode(code)) || !ControlBindings::Bindable(rl::KeyCode(code))) continue;
            candidate.key = code;
            Offer(candidate);
            return;
        }
    } else {
        for (const ControlBindings::PadButton& p : ControlBindings::PadButtons()) {
            if (!in->GetKeyDown(p.key)) continue;
            candidate.button = p.name;
            Offer(candidate);
            return;
        }
    }
}

void BindingsPage::Offer(const Binding& candidate) {
    const std::vector<const Binding*> users = bindings_.UsersOf(candidate);
    // Say K is taken: the first K is only remembered, and a second K is accepted. If another taken
    // key, J, comes in between, J replaces K as the pending choice, and K has to be pressed twice
    // again. A free key is accepted at once.
    const bool confirmed = pending_ && pending_->SameInput(candidate);
    if (!users.empty() && !confirmed) {
        std::string names;
        for (const Binding* u : users) names += (names.empty() ? "" : ", ") + u->label;
        pending_ = candidate;
        SetMessage("\"" + KeyName(candidate) + "\" is already used by " + names + ". Press it again to use it for both, or press another.");
        return;
    }
    bindings_.Set(candidate);
    rl::Prefs& prefs = rl::Prefs::Instance();
    // The prefix keeps a pad binding apart from a keyboard one with the same id: "Nitro" on the
    // pad is saved as "PadNitro".
    bindings_.Save(prefs, (candidate.device == BindingDevice::Pad ? "Pad" : "") + candidate.id);
    // At once, in a race that is running (the pause panel) as well as for the next one.
    if (InputManager* m = InputManager::instance) bindings_.ApplyTo(*m, rl::Input::Of(GetWorld()));
    EndCapture();
    // The user list was taken before Set changed the bindings, so only whether it was empty is
    // read here.
    SetMessage(candidate.label + ": " + KeyName(candidate) + (users.empty() ? "" : " (shared)"));
}

void BindingsPage::ResetToDefaults() {
    // Closing the capture first clears slot_, so the final Refresh shows key names in every slot
    // rather than a prompt.
    if (Capturing()) EndCapture();
    bindings_.ResetToDefaults(rl::Prefs::Instance());
    if (InputManager* m = InputManager::instance) bindings_.ApplyTo(*m, rl::Input::Of(GetWorld()));
    SetMessage("Every key and pad button is back to its default.");
    Refresh();
}

}  // namespace Pelotan
