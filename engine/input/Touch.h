#pragma once
#include "engine/core/Enum.h"
#include "engine/math/Vector2.h"

namespace rl {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };
RL_ENUM_NAMES(TouchPhase, "Began", "Moved", "Stationary", "Ended", "Canceled")

// One finger on the screen as seen in this frame. Positions are in pixels from the bottom-left corner.
struct Touch {
    int fingerId = 0;          // small number, reused once the finger is lifted
    Vector2 position;
    Vector2 deltaPosition;     // movement this frame
    float deltaTime = 0;       // time since the last frame in which it moved
    TouchPhase phase = TouchPhase::Began;
    int tapCount = 1;
};

}  // namespace rl
