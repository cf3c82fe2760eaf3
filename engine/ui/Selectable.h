#pragma once
#include "engine/core/Component.h"
#include "engine/core/Field.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"

namespace rl {

class Selectable;

enum class NavigationMode { None, Horizontal, Vertical, Automatic, Explicit };
RL_ENUM_NAMES(NavigationMode, "None", "Horizontal", "Vertical", "Automatic", "Explicit")

// Where keyboard and game-pad moves go from a selectable: the nearest one in the direction
// (Automatic, or only along one axis), the ones named (Explicit) or nowhere (None).
struct Navigation {
    NavigationMode mode = NavigationMode::Automatic;
    Ref<Selectable> selectOnUp, selectOnDown, selectOnLeft, selectOnRight;
    static void Describe(FieldTable<Navigation>& f);
};

// Tints of the target graphic per state.
struct ColorBlock {
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color selectedColor{0.96f, 0.96f, 0.96f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1;
    static void Describe(FieldTable<ColorBlock>& f);
};

// Base of the widgets a player can point at or move to with keys and pads: tracks hover, press and
// selection, tints its target graphic accordingly and finds neighbours for navigation.
class Selectable : public Component,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public ISelectHandler,
                   public IDeselectHandler,
                   public IMoveHandler {
public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;  // none: the graphic on the same object
    ColorBlock colors;
    Navigation navigation;

    enum class State { Normal, Highlighted, Pressed, Selected, Disabled };
    State CurrentState() const;
    bool IsInteractable() const { return interactable && IsActiveAndEnabled(); }
    bool IsSelected() const { return hasSelection_; }
    bool IsPointerInside() const { return pointerInside_; }
    bool IsPressed() const { return pointerDown_ && pointerInside_; }
    // Makes this the event system's selected object.
    void Select();
    // While true (a text field being edited), the event system leaves keys and pad moves alone.
    virtual bool CapturesKeyboard() const { return false; }

    // The best selectable in a screen direction from this one, or none.
    Selectable* FindSelectable(Vector2 direction) const;
    Selectable* FindSelectableOn(MoveDirection dir) const;

    void OnCreate() override;
    void OnUpdate() override;
    void OnDisable() override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnSelect() override;
    void OnDeselect() override;
    void OnMove(AxisEventData& e) override;

protected:
    template <class T>
    static void DescribeSelectable(FieldTable<T>& f) {
        f.Add("interactable", &Selectable::interactable)
            .Add("targetGraphic", &Selectable::targetGraphic)
            .Add("colors", &Selectable::colors)
            .Add("navigation", &Selectable::navigation);
    }
    void UpdateTint();

private:
    bool pointerInside_ = false;
    bool pointerDown_ = false;
    bool hasSelection_ = false;
};

}  // namespace rl
