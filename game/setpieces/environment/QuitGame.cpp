/*
 * Subscribes to the Button on its own object at creation and unsubscribes on destruction; a click
 * asks the scene manager to quit.
 */
#include "game/setpieces/environment/QuitGame.h"

#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"

namespace Pelotan {

void QuitGame::Describe(rl::FieldTable<QuitGame>&) {}

void QuitGame::OnCreate() {
    auto* button = GetComponent<rl::Button>();
    if (!button) {
        rl::Log::Warning("QuitGame on \"" + Name() + "\": no Button on the object, nothing to bind");
        return;
    }
    // The lambda captures this, so the listener must not outlive the component; its id is kept for
    // OnDestroyed to remove it.
    listener_ = button->onClick.AddListener([this] { ClickExit(); });
}

void QuitGame::OnDestroyed() {
    if (auto* button = GetComponent<rl::Button>(); button && listener_) button->onClick.RemoveListener(listener_);
}

void QuitGame::ClickExit() {
    rl::Log::Info("Quit button: leaving the game");
    rl::SceneManager::Of(GetWorld()).Quit();
}

}  // namespace Pelotan
