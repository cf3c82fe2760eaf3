#include "game/menu/ControlsPage.h"

#include "game/input/InputManager.h"
#include "game/menu/ControlsText.h"

namespace Pelotan {

void ControlsPage::Describe(rl::FieldTable<ControlsPage>& f) {
    f.Add("keyboardText", &ControlsPage::keyboardText).Add("padText", &ControlsPage::padText);
}

void ControlsPage::OnEnable() {
    const InputManager* m = InputManager::instance;
    if (rl::Text* t = keyboardText.Get()) t->text = ControlsText::Keyboard(m ? m->keyboardInput : KeyboardInput{});
    if (rl::Text* t = padText.Get()) t->text = ControlsText::Pad(m ? m->xboxControllerInput : XboxControllerInput{});
}

}  // namespace Pelotan
