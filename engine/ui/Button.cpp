/*
 * Funnels pointer clicks and submits into Press, which invokes onClick only while the button is
 * interactable.
 */
#include "engine/ui/Button.h"

namespace rl {

void Button::Describe(FieldTable<Button>& f) { DescribeSelectable(f); }

void Button::Press() {
    if (IsInteractable()) onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData&) { Press(); }

void Button::OnSubmit() { Press(); }

}  // namespace rl
