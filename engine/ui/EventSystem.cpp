/*
 * Turns touch, mouse and button input into calls on UI handler interfaces. Each update passes the
 * fingers and then the mouse through ProcessPointer, which finds the object under the pointer and
 * handles hover, press, drag and release in that order; ProcessNavigation then sends submit,
 * cancel or a move to the selected object. State that lasts between frames is held in pointers_,
 * with one entry per pointer id, and in selected_, which changes through SetSelected. Handlers run
 * in the middle of these steps and may change the selection themselves, so the order of state
 * changes and calls matters.
 */
#include "engine/ui/EventSystem.h"

#include <cmath>
#include <set>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiTree.h"

namespace rl {

namespace {

// Gives null for null and for a root object, which is what ends the upward loops below.
SceneObject* ParentOf(SceneObject* o) { return o && o->transform.Parent() ? &o->transform.Parent()->Object() : nullptr; }

// An object counts as its own ancestor here, so moving from a child to its parent finds the parent
// as common.
bool IsSelfOrAncestor(SceneObject* ancestor, SceneObject* o) {
    for (; o; o = ParentOf(o))
        if (o == ancestor) return true;
    return false;
}

}  // namespace

void EventSystem::Describe(FieldTable<EventSystem>& f) {
    f.Add("firstSelected", &EventSystem::firstSelected)
        .Add("sendNavigationEvents", &EventSystem::sendNavigationEvents)
        .Add("pixelDragThreshold", &EventSystem::pixelDragThreshold)
        .Add("horizontalAxis", &EventSystem::horizontalAxis)
        .Add("verticalAxis", &EventSystem::verticalAxis)
        .Add("submitButton", &EventSystem::submitButton)
        .Add("cancelButton", &EventSystem::cancelButton)
        .Add("inputActionsPerSecond", &EventSystem::inputActionsPerSecond)
        .Add("repeatDelay", &EventSystem::repeatDelay);
}

EventSystem* EventSystem::Current(const World& world) {
    for (EventSystem* e : world.FindObjectsOfType<EventSystem>())
        if (e->Enabled()) return e;
    return nullptr;
}

// An inactive object counts as no selection although selected_ still holds it, so it is current
// again once reactivated if nothing else was selected meanwhile.
SceneObject* EventSystem::CurrentSelected() const {
    SceneObject* s = selected_.Get();
    return s && s->ActiveInHierarchy() ? s : nullptr;
}

void EventSystem::SetSelected(SceneObject* obj) {
    SceneObject* old = selected_.Get();
    if (old == obj) return;
    // Stored before any handler runs, so a handler that asks for the selection already sees the
    // new one.
    selected_.Reset(obj);
    if (old) ExecuteEvents::Execute<IDeselectHandler>(old, [](IDeselectHandler& h) { h.OnDeselect(); });
    // OnDeselect may have selected something else; the second test then drops this outdated
    // OnSelect.
    if (obj && selected_.Get() == obj) ExecuteEvents::Execute<ISelectHandler>(obj, [](ISelectHandler& h) { h.OnSelect(); });
}

bool EventSystem::IsPointerOverWidget(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it != pointers_.end() && it->second.pointerCurrentRaycast.Get() != nullptr;
}

const PointerEventData* EventSystem::Pointer(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : &it->second;
}

void EventSystem::OnUpdate() {
    Input* in = Input::Of(GetWorld());
    if (!in) return;
    std::set<int> seen;
    for (const Touch& t : in->Touches()) {
        bool released = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        ProcessPointer(t.fingerId, t.position, t.phase == TouchPhase::Began, released);
        seen.insert(t.fingerId);
    }
    // Fingers that vanished without an end (the input was reset): let them go.
    for (auto it = pointers_.begin(); it != pointers_.end();) {
        // Only ids from 0 up are fingers; the mouse is pointer -1 and never appears in the touch
        // list, so it must not be released here.
        if (it->first >= 0 && !seen.count(it->first)) {
            ProcessPointer(it->first, it->second.position, false, true);
            // ProcessPointer erases a released finger and with it this iterator's element, so the
            // scan starts over.
            it = pointers_.begin();
            continue;
        }
        ++it;
    }
    if (in->MousePresent() && !in->simulateTouchWithMouse)
        ProcessPointer(-1, in->MousePosition(), in->GetMouseButtonDown(0), in->GetMouseButtonUp(0));
    ProcessNavigation(*in);
}

void EventSystem::OnDisable() { ReleaseAllPointers(); }

void EventSystem::ReleaseAllPointers() {
    // Handlers run inside the loop and may change pointers_, so it walks a copy of the ids and
    // works on the live entry.
    auto ids = pointers_;
    for (auto& [id, d] : ids) {
        PointerEventData& p = pointers_[id];
        if (p.pressed) Release(p, nullptr);
        HandleEnterExit(p, nullptr);
    }
    pointers_.clear();
}

void EventSystem::ProcessPointer(int pointerId, Vector2 position, bool pressedThisFrame, bool releasedThisFrame) {
    // Has to be asked before operator[] below creates the entry. A new pointer has no earlier
    // position, so its first delta is zero.
    bool fresh = !pointers_.count(pointerId);
    PointerEventData& d = pointers_[pointerId];
    d.pointerId = pointerId;
    d.delta = fresh ? Vector2{} : position - d.position;
    d.position = position;
    SceneObject* hit = UiTree::RaycastTop(GetWorld(), position);
    d.pointerCurrentRaycast.Reset(hit);
    HandleEnterExit(d, hit);
    // Press, drag and release are tested in turn and not as alternatives, so a tap that begins and
    // ends within one frame still goes through both press and release.
    if (pressedThisFrame) Press(d, hit);
    if (d.pressed) Drag(d);
    if (releasedThisFrame) {
        Release(d, hit);
        if (pointerId >= 0) {
            // A lifted finger is no longer over anything.
            HandleEnterExit(d, nullptr);
            // This ends the life of d, so nothing may use it afterwards. The mouse entry stays,
            // which keeps its hover going after a button release.
            pointers_.erase(pointerId);
        }
    }
}

// Exits run from the old object upwards, then enters from the new one upwards, both stopping at
// the nearest common ancestor. Moving from a label to an icon under the same button exits the
// label and enters the icon, while the button hears nothing. With a null newEnter there is no
// common ancestor and the whole old chain gets exits.
void EventSystem::HandleEnterExit(PointerEventData& d, SceneObject* newEnter) {
    SceneObject* old = d.pointerEnter.Get();
    if (old == newEnter) return;
    // Objects both under the old and the new position keep their hover.
    SceneObject* common = nullptr;
    for (SceneObject* o = old; o && newEnter; o = ParentOf(o))
        if (IsSelfOrAncestor(o, newEnter)) {
            common = o;
            break;
        }
    for (SceneObject* o = old; o && o != common; o = ParentOf(o))
        ExecuteEvents::Execute<IPointerExitHandler>(o, [&](IPointerExitHandler& h) { h.OnPointerExit(d); });
    // Set between the two loops: exit handlers still see the old object in pointerEnter, enter
    // handlers the new one.
    d.pointerEnter.Reset(newEnter);
    for (SceneObject* o = newEnter; o && o != common; o = ParentOf(o))
        ExecuteEvents::Execute<IPointerEnterHandler>(o, [&](IPointerEnterHandler& h) { h.OnPointerEnter(d); });
}

void EventSystem::Press(PointerEventData& d, SceneObject* hit) {
    d.pressed = true;
    d.eligibleForClick = true;
    d.dragging = false;
    d.pressPosition = d.position;
    d.rawPointerPress.Reset(hit);
    // Pressing elsewhere than the selected object drops the selection.
    if (ExecuteEvents::GetEventHandler<ISelectHandler>(hit) != CurrentSelected()) SetSelected(nullptr);
    SceneObject* pressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(hit, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
    // An object that handles clicks but not pointer down can still become the pressed one this
    // way.
    if (!pressed) pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
    double now = GetTime().unscaledTime;
    if (pressed && pressed == d.pointerPress.Get() && now - d.clickTime < 0.3) ++d.clickCount;
    else d.clickCount = 1;
    d.clickTime = now;
    d.pointerPress.Reset(pressed);
    // Searched separately from the pressed object, so a button inside a draggable parent can be
    // pressed while the parent is the drag target.
    d.pointerDrag.Reset(ExecuteEvents::GetEventHandler<IDragHandler>(hit));
}

void EventSystem::Drag(PointerEventData& d) {
    SceneObject* target = d.pointerDrag.Get();
    if (!target) return;
    // Measured from the press position and not from the last frame, so slow movement adds up. With
    // a threshold of 10, a press at (100, 100) starts dragging at (106, 108), exactly 10 away.
    if (!d.dragging && Vector2::Distance(d.position, d.pressPosition) >= pixelDragThreshold) {
        ExecuteEvents::Execute<IBeginDragHandler>(target, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
        d.dragging = true;
    }
    if (!d.dragging || d.delta == Vector2{}) return;
    // Dragging something else than what was pressed cancels the press (no click at the end).
    if (SceneObject* pressed = d.pointerPress.Get(); pressed && pressed != target) {
        ExecuteEvents::Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
        d.eligibleForClick = false;
        d.pointerPress.Reset();
    }
    ExecuteEvents::Execute<IDragHandler>(target, [&](IDragHandler& h) { h.OnDrag(d); });
}

void EventSystem::Release(PointerEventData& d, SceneObject* hit) {
    if (!d.pressed) return;
    d.pressed = false;
    SceneObject* pressed = d.pointerPress.Get();
    if (pressed) ExecuteEvents::Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
    // The click handler is looked up from the object under the pointer at release. Letting go over
    // a button's label still clicks the button, while letting go over another button clicks
    // neither.
    SceneObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
    if (pressed && pressed == clickHandler && d.eligibleForClick)
        ExecuteEvents::Execute<IPointerClickHandler>(pressed, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
    // The dragging flag is set only after OnBeginDrag went out, so an end is sent only for a drag
    // that began.
    if (SceneObject* drag = d.pointerDrag.Get(); drag && d.dragging)
        ExecuteEvents::Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(d); });
    d.eligibleForClick = false;
    d.dragging = false;
    d.pointerPress.Reset();
    d.rawPointerPress.Reset();
    d.pointerDrag.Reset();
}

void EventSystem::ProcessNavigation(Input& in) {
    if (!sendNavigationEvents) return;
    SceneObject* selected = CurrentSelected();
    if (selected)
        if (auto* s = selected->GetComponent<Selectable>(); s && s->CapturesKeyboard()) return;
    // Names missing from the input configuration simply give no navigation.
    auto buttonDown = [&](const std::string& name) { return in.HasAxis(name) && in.GetButtonDown(name); };
    if (selected && buttonDown(submitButton)) {
        ExecuteEvents::Execute<ISubmitHandler>(selected, [](ISubmitHandler& h) { h.OnSubmit(); });
        // The handler may have moved the selection, so going on would send a move to the old
        // object.
        return;
    }
    if (selected && buttonDown(cancelButton)) {
        ExecuteEvents::Execute<ICancelHandler>(selected, [](ICancelHandler& h) { h.OnCancel(); });
        return;
    }
    float h = in.HasAxis(horizontalAxis) ? in.GetAxisRaw(horizontalAxis) : 0;
    float v = in.HasAxis(verticalAxis) ? in.GetAxisRaw(verticalAxis) : 0;
    // Letting both axes fall below half resets the repeat state, so the next push acts at once
    // even in the same direction.
    if (std::fabs(h) < 0.5f && std::fabs(v) < 0.5f) {
        consecutiveMoves_ = 0;
        lastMove_ = MoveDirection::None;
        return;
    }
    // A tie goes to the vertical axis: 0.7 on both gives Up.
    MoveDirection dir = std::fabs(h) > std::fabs(v) ? (h > 0 ? MoveDirection::Right : MoveDirection::Left)
                                                    : (v > 0 ? MoveDirection::Up : MoveDirection::Down);
    double now = GetTime().unscaledTime;
    // Only a repeat in the same direction has to wait; a new direction passes straight through and
    // starts with the long delay again.
    if (dir == lastMove_ && consecutiveMoves_ > 0 && now < nextMoveTime_) return;
    if (dir != lastMove_) consecutiveMoves_ = 0;
    ++consecutiveMoves_;
    lastMove_ = dir;
    // The lower bound of 0.1 avoids a division by zero and limits the wait between repeats to
    // about 10 seconds.
    nextMoveTime_ = now + (consecutiveMoves_ == 1 ? repeatDelay : 1.0 / std::max(0.1f, inputActionsPerSecond));
    if (!selected) {
        // The first move only picks a starting point.
        SceneObject* start = firstSelected.Get();
        if (!start || !start->ActiveInHierarchy()) {
            // Drops an inactive firstSelected, so that start stays null when the search finds no
            // interactable object with navigation enabled.
            start = nullptr;
            for (Selectable* s : GetWorld().FindObjectsOfType<Selectable>())
                if (s->IsInteractable() && s->navigation.mode != NavigationMode::None) {
                    start = &s->Object();
                    break;
                }
        }
        SetSelected(start);
        return;
    }
    AxisEventData e{dir, {h, v}};
    ExecuteEvents::Execute<IMoveHandler>(selected, [&](IMoveHandler& m) { m.OnMove(e); });
}

}  // namespace rl
