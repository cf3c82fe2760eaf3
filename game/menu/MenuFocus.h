#pragma once
#include "engine/core/Component.h"
#include "engine/core/Field.h"

namespace Pelotan {

// Draws an orange frame around whatever keys and pads have selected, so a player without a mouse
// always sees where Submit goes. Lives on the menu's canvas; the frame is the canvas's last child.
class MenuFocus : public rl::Component {
    RL_COMPONENT(MenuFocus)
public:
    rl::Ref<rl::SceneObject> frame;
    float padding = 5;

    static void Describe(rl::FieldTable<MenuFocus>& f);
    // Four thin bars under a frame element of canvas (for scene builders).
    static rl::SceneObject* CreateFrame(rl::SceneObject& canvas);

    void OnLateUpdate() override;
};

}  // namespace Pelotan
