#pragma once
#include "engine/core/Component.h"

namespace rl {

// Where the world is heard from: its object's position and rotation. Only one listener is active;
// a second one enabled while another is active logs a warning and is ignored.
class AudioListener : public Component {
    RL_COMPONENT(AudioListener)
public:
    bool IsActiveListener() const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace rl
