#pragma once
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace rl {

// Runs its click listeners when clicked (pointer down and up on it) or submitted from keys or pad,
// while interactable.
class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
    RL_COMPONENT(Button)
public:
    static void Describe(FieldTable<Button>& f);

    UiEvent<> onClick;

    void Press();
    void OnPointerClick(PointerEventData& e) override;
    void OnSubmit() override;
};

}  // namespace rl
