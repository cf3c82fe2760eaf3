#include "game/menu/ControlsPage.h"

#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "game/input/InputManager.h"
#include "game/menu/ControlsText.h"

namespace Pelotan {

void ControlsPage::Describe(rl::FieldTable<ControlsPage>& f) {
    f.Add("keyboardText", &ControlsPage::keyboardText).Add("padText", &ControlsPage::padText);
}

void ControlsPage::OnEnable() {
    // In a race: what its input manager reads; elsewhere: the player's stored choices.
    const InputManager* m = InputManager::instance;
    const ControlBindings b = m ? ControlBindings::Of(*m, rl::Input::Of(GetWorld())) : ControlBindings::Stored(rl::Prefs::Instance());
    if (rl::Text* t = keyboardText.Get()) t->text = ControlsText::Keyboard(b);
    if (rl::Text* t = padText.Get()) t->text = ControlsText::Pad(b);
}

}  // namespace Pelotan
