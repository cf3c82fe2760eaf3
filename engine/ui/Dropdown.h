#pragma once
#include <string>
#include <vector>

#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace rl {

class Text;

struct DropdownOption {
    std::string text;
    static void Describe(FieldTable<DropdownOption>& f) { f.Add("text", &DropdownOption::text); }
};

// A choice among options: its caption shows the chosen one; clicking or submitting opens a list on
// top of the canvas, picking an item sets the value and closes it, clicking outside or cancel
// closes it unchanged.
class Dropdown : public Selectable, public IPointerClickHandler, public ISubmitHandler, public ICancelHandler {
    RL_COMPONENT(Dropdown)
public:
    static void Describe(FieldTable<Dropdown>& f);

    Ref<Text> captionText;
    std::vector<DropdownOption> options;
    int value = 0;
    float itemHeight = 36;  // canvas units per item of the open list
    UiEvent<int> onValueChanged;

    // Clamped to the options (0 without options); listeners hear changes.
    void SetValue(int v, bool notify = true);
    void SetValueWithoutNotify(int v) { SetValue(v, false); }
    void AddOptions(const std::vector<std::string>& texts);
    void ClearOptions();
    void RefreshShownValue();

    void Show();
    void Hide();
    bool IsExpanded() const { return list_.Get() != nullptr; }
    // The open list's item buttons, in option order (empty while closed).
    std::vector<SceneObject*> Items() const;

    void OnUpdate() override;
    void OnDisable() override;
    void OnPointerClick(PointerEventData& e) override;
    void OnSubmit() override;
    void OnCancel() override;

private:
    Ref<SceneObject> list_;
    Ref<SceneObject> blocker_;
    std::vector<Ref<SceneObject>> items_;
};

}  // namespace rl
