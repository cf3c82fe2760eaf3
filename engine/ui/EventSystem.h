#pragma once
#include <map>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Field.h"
#include "engine/ui/PointerEventData.h"

namespace rl {

class Input;

// Turns the mouse, fingers, keys and game pads into UI events, once per frame before the other
// components run: pointer enter/exit/down/up/click and drag on the topmost graphic under each
// pointer (delivered up the hierarchy to the first handler), the selected object, moves between
// selectables with the navigation axes (first after repeatDelay, then inputActionsPerSecond while
// held) and submit / cancel on the selected object.
class EventSystem : public Component {
    RL_COMPONENT(EventSystem)
public:
    static void Describe(FieldTable<EventSystem>& f);

    Ref<SceneObject> firstSelected;
    bool sendNavigationEvents = true;
    float pixelDragThreshold = 10;
    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";
    std::string submitButton = "Submit";
    std::string cancelButton = "Cancel";
    float inputActionsPerSecond = 10;
    float repeatDelay = 0.5f;

    // The first active, enabled event system of the world.
    static EventSystem* Current(const World& world);

    SceneObject* CurrentSelected() const;
    void SetSelected(SceneObject* obj);
    // Whether the pointer (-1 the mouse, else a finger) is over a UI graphic.
    bool IsPointerOverWidget(int pointerId = -1) const;
    const PointerEventData* Pointer(int pointerId) const;

    // One pointer's state this frame; OnUpdate calls it for the mouse and every finger, tests may too.
    void ProcessPointer(int pointerId, Vector2 position, bool pressedThisFrame, bool releasedThisFrame);
    // Keys and pads for the selected object.
    void ProcessNavigation(Input& input);

    void OnUpdate() override;
    void OnDisable() override;

private:
    void HandleEnterExit(PointerEventData& d, SceneObject* newEnter);
    void Press(PointerEventData& d, SceneObject* hit);
    void Release(PointerEventData& d, SceneObject* hit);
    void Drag(PointerEventData& d);
    void ReleaseAllPointers();

    std::map<int, PointerEventData> pointers_;
    Ref<SceneObject> selected_;
    MoveDirection lastMove_ = MoveDirection::None;
    int consecutiveMoves_ = 0;
    double nextMoveTime_ = 0;
};

}  // namespace rl
