#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Field.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/input/ControlBindings.h"

namespace Pelotan {

// One button of the rebinding page: the binding it changes ("Throttle", "ThrottleAlt", "PadNitro")
// and the text showing its key.
struct BindingSlot {
    std::string binding;
    rl::Ref<rl::Button> button;
    rl::Ref<rl::Text> keyText;

    static void Describe(rl::FieldTable<BindingSlot>& f);
};

// The controls page where the player rebinds every key and pad button the race reads: pressing a
// slot waits for the next key (or pad button), warns when another action already uses it (pressing
// it again shares it, another key is tried instead), and stores the choice at once. Escape or
// `captureTimeout` seconds without input keeps the old key. Reset puts every binding back.
class BindingsPage : public rl::Component {
    RL_COMPONENT(BindingsPage)
public:
    std::vector<BindingSlot> slots;
    rl::Ref<rl::Text> message;
    rl::Ref<rl::Button> resetButton;
    float captureTimeout = 6;

    static void Describe(rl::FieldTable<BindingsPage>& f);

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;
    void OnDestroyed() override;

    void StartCapture(int slot);
    void CancelCapture(const std::string& why);
    void ResetToDefaults();
    bool Capturing() const { return slot_ >= 0; }
    // Escape and the pad's B belong to a capture (and to the frame one ended in), not to the menu.
    static bool OwnsCancel(uint64_t frame);
    const ControlBindings& Bindings() const { return bindings_; }

private:
    void Offer(const Binding& candidate);
    void EndCapture();
    void RestoreNavigation();
    void Refresh();
    void SetMessage(const std::string& text);

    ControlBindings bindings_ = ControlBindings::Defaults();
    int slot_ = -1;
    uint64_t startFrame_ = 0;
    float waited_ = 0;
    std::optional<Binding> pending_;  // a conflicting choice waiting to be pressed again
    bool navigationWas_ = true;
    bool restoreNavigation_ = false;
    std::vector<uint64_t> listeners_;
    uint64_t resetListener_ = 0;
    static inline BindingsPage* capturing_ = nullptr;
    static inline uint64_t endedFrame_ = UINT64_MAX;
};

}  // namespace Pelotan
