/*
 * Folds hover, press and selection into one state that picks the tint of the target graphic. Event
 * callbacks change the flags and refresh the tint. Selecting goes through the event system, and
 * hasSelection_ turns true only when OnSelect arrives. Moves look up a neighbour, either a named
 * one or the best scored in the world, and select it.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/World.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace rl {

void Navigation::Describe(FieldTable<Navigation>& f) {
    f.Add("mode", &Navigation::mode)
        .Add("selectOnUp", &Navigation::selectOnUp)
        .Add("selectOnDown", &Navigation::selectOnDown)
        .Add("selectOnLeft", &Navigation::selectOnLeft)
        .Add("selectOnRight", &Navigation::selectOnRight);
}

void ColorBlock::Describe(FieldTable<ColorBlock>& f) {
    f.Add("normalColor", &ColorBlock::normalColor)
        .Add("highlightedColor", &ColorBlock::highlightedColor)
        .Add("pressedColor", &ColorBlock::pressedColor)
        .Add("selectedColor", &ColorBlock::selectedColor)
        .Add("disabledColor", &ColorBlock::disabledColor)
        .Add("colorMultiplier", &ColorBlock::colorMultiplier);
}

// The order of the tests is the priority: a widget that is not interactable shows as disabled even
// while held, and one both hovered and selected shows as highlighted.
Selectable::State Selectable::CurrentState() const {
    if (!interactable) return State::Disabled;
    if (IsPressed()) return State::Pressed;
    if (pointerInside_) return State::Highlighted;
    if (hasSelection_) return State::Selected;
    return State::Normal;
}

void Selectable::Select() {
    if (EventSystem* es = EventSystem::Current(GetWorld())) es->SetSelected(&Object());
}

void Selectable::OnCreate() {
    if (!targetGraphic) targetGraphic.Reset(GetComponent<Graphic>());
}

void Selectable::UpdateTint() {
    Graphic* g = targetGraphic.Get();
    if (!g) return;
    Color c;
    switch (CurrentState()) {
        case State::Disabled: c = colors.disabledColor; break;
        case State::Pressed: c = colors.pressedColor; break;
        case State::Highlighted: c = colors.highlightedColor; break;
        case State::Selected: c = colors.selectedColor; break;
        default: c = colors.normalColor; break;
    }
    g->tint = c * colors.colorMultiplier;
}

// Runs each update because interactable and colors are public and can be written without any
// handler being called.
void Selectable::OnUpdate() { UpdateTint(); }

void Selectable::OnDisable() {
    // Clears the pointer flags here, so a widget enabled again does not start out hovered or
    // pressed.
    pointerInside_ = pointerDown_ = false;
    // Gives up the selection only if the event system still points at this object; a selection
    // that has already moved elsewhere is left alone.
    if (hasSelection_)
        if (EventSystem* es = EventSystem::Current(GetWorld()); es && es->CurrentSelected() == &Object()) es->SetSelected(nullptr);
    hasSelection_ = false;
    if (Graphic* g = targetGraphic.Get()) g->tint = Color::White();
}

void Selectable::OnPointerEnter(PointerEventData&) {
    pointerInside_ = true;
    UpdateTint();
}

// Leaves pointerDown_ set: dragging off a held widget ends the pressed state, and coming back
// before release restores it.
void Selectable::OnPointerExit(PointerEventData&) {
    pointerInside_ = false;
    UpdateTint();
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (!IsInteractable()) return;
    // With navigation mode None the widget can still be pressed, but the press does not take the
    // selection.
    if (navigation.mode != NavigationMode::None) Select();
    pointerDown_ = true;
    UpdateTint();
}

// Has no interactable check, unlike the press, so a widget switched off while held still gets its
// release.
void Selectable::OnPointerUp(PointerEventData&) {
    pointerDown_ = false;
    UpdateTint();
}

void Selectable::OnSelect() {
    hasSelection_ = true;
    UpdateTint();
}

void Selectable::OnDeselect() {
    hasSelection_ = false;
    UpdateTint();
}

void Selectable::OnMove(AxisEventData& e) {
    // Without a neighbour in that direction the selection stays where it is.
    if (Selectable* next = FindSelectableOn(e.moveDir)) next->Select();
}

Selectable* Selectable::FindSelectableOn(MoveDirection dir) const {
    // Explicit mode never falls back to the search: an unset reference means no neighbour, and a
    // set one is returned without checking that it is interactable.
    if (navigation.mode == NavigationMode::Explicit) {
        switch (dir) {
            case MoveDirection::Up: return navigation.selectOnUp.Get();
            case MoveDirection::Down: return navigation.selectOnDown.Get();
            case MoveDirection::Left: return navigation.selectOnLeft.Get();
            case MoveDirection::Right: return navigation.selectOnRight.Get();
            default: return nullptr;
        }
    }
    bool horizontal = dir == MoveDirection::Left || dir == MoveDirection::Right;
    if (navigation.mode == NavigationMode::None || (navigation.mode == NavigationMode::Horizontal && !horizontal) ||
        (navigation.mode == NavigationMode::Vertical && horizontal))
        return nullptr;
    switch (dir) {
        case MoveDirection::Up: return FindSelectable({0, 1});
        case MoveDirection::Down: return FindSelectable({0, -1});
        case MoveDirection::Left: return FindSelectable({-1, 0});
        case MoveDirection::Right: return FindSelectable({1, 0});
        default: return nullptr;
    }
}

// Scores candidates ahead of this one by how straight ahead and how near they are
// (cosine of the angle divided by the distance), measured between rectangle centres.
Selectable* Selectable::FindSelectable(Vector2 direction) const {
    RectTransform* self = GetComponent<RectTransform>();
    if (!self) return nullptr;
    Vector2 dir = direction.Normalized();
    // Start from the edge of this rectangle in the direction of travel.
    Rect r = self->ScreenRect();
    // For a rectangle 100 wide centred at x 200, a move to the right starts from x 250.
    Vector2 from = r.Center() + Vector2{dir.x * r.width * 0.5f, dir.y * r.height * 0.5f};
    Selectable* best = nullptr;
    float bestScore = 0;
    for (Selectable* s : GetWorld().FindObjectsOfType<Selectable>()) {
        if (s == this || !s->IsInteractable() || s->navigation.mode == NavigationMode::None) continue;
        RectTransform* rt = s->GetComponent<RectTransform>();
        if (!rt) continue;
        Vector2 to = rt->ScreenRect().Center() - from;
        float along = Vector2::Dot(dir, to);
        // Drops candidates behind or exactly beside the start point. A centre lying on the start
        // point gives 0 and is dropped too, so it never reaches the division below.
        if (along <= 0) continue;
        // A centre 100 pixels straight ahead scores 100 / 10000 = 0.01; one 60 ahead and 80 aside
        // is equally far but scores 0.006.
        float score = along / to.SqrMagnitude();
        if (score > bestScore) {
            bestScore = score;
            best = s;
        }
    }
    return best;
}

}  // namespace rl
