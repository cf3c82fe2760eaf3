#pragma once
#include "engine/core/Component.h"

namespace Pelotan {

// Marks where on the HUD the minimap shows: the scene's minimap camera draws into this element's
// rectangle on screen, whatever the window's size and shape.
class MinimapView : public rl::Component {
    RL_COMPONENT(MinimapView)
public:
    void OnLateUpdate() override;
};

}  // namespace Pelotan
