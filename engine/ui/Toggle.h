#pragma once
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace rl {

class ToggleGroup;

// An on/off switch: clicking or submitting flips it, its check graphic shows while on, listeners
// hear every change. In a group, turning one on turns the others off.
class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler {
    RL_COMPONENT(Toggle)
public:
    static void Describe(FieldTable<Toggle>& f);

    bool isOn = false;
    Ref<ToggleGroup> group;
    Ref<Graphic> graphic;  // the check mark
    UiEvent<bool> onValueChanged;

    void SetIsOn(bool on, bool notify = true);
    void SetIsOnWithoutNotify(bool on) { SetIsOn(on, false); }

    void OnEnable() override;
    void OnUpdate() override;
    void OnPointerClick(PointerEventData& e) override;
    void OnSubmit() override;

private:
    void Flip();
    void ShowCheck();
};

}  // namespace rl
