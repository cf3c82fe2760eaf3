#pragma once
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Vector2.h"

namespace rl {

enum class MoveDirection { None, Left, Up, Right, Down };

// What a pointer (the mouse, or one finger) is doing, handed to every pointer event. Positions are
// screen pixels from the bottom-left corner.
struct PointerEventData {
    int pointerId = -1;  // -1 the mouse, otherwise the finger's id
    Vector2 position;
    Vector2 delta;       // movement since the last frame
    Vector2 pressPosition;
    Ref<SceneObject> pointerEnter;       // object under the pointer that took the enter event
    Ref<SceneObject> pointerPress;       // object that took the down event
    Ref<SceneObject> rawPointerPress;    // object hit when the pointer went down
    Ref<SceneObject> pointerDrag;        // object that takes drag events
    Ref<SceneObject> pointerCurrentRaycast;  // topmost object under the pointer now
    bool pressed = false;                // held down
    bool dragging = false;
    bool eligibleForClick = false;
    int clickCount = 0;
    double clickTime = 0;
};

// Keyboard and game-pad navigation, and submit / cancel.
struct AxisEventData {
    MoveDirection moveDir = MoveDirection::None;
    Vector2 moveVector;
};

}  // namespace rl
