/*
 * Keeps a chosen index within a list of options and builds the pop-up list from ordinary UI
 * objects on demand. Show puts a full-screen blocker and a list of buttons under the root canvas,
 * and the buttons' listeners call back into SetValue and Hide. Whether the list is open is not
 * stored separately: it follows from list_ pointing to an object, so Show and Hide must keep
 * list_, blocker_ and items_ in step.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"

namespace rl {

void Dropdown::Describe(FieldTable<Dropdown>& f) {
    DescribeSelectable(f);
    f.Add("captionText", &Dropdown::captionText)
        .Add("options", &Dropdown::options)
        .Add("value", &Dropdown::value)
        .Add("itemHeight", &Dropdown::itemHeight);
}

void Dropdown::SetValue(int v, bool notify) {
    // With three options 7 becomes 2 and -1 becomes 0; the empty case is split off because clamp
    // needs an upper bound no lower than 0.
    int next = options.empty() ? 0 : std::clamp(v, 0, int(options.size()) - 1);
    bool changed = next != value;
    // The value and caption are up to date before listeners run, so a listener may read either.
    value = next;
    RefreshShownValue();
    if (changed && notify) onValueChanged.Invoke(value);
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (auto& t : texts) options.push_back({t});
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    options.clear();
    value = 0;
    RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
    Text* caption = captionText.Get();
    if (!caption) return;
    bool valid = value >= 0 && value < int(options.size());
    caption->text = valid ? options[size_t(value)].text : "";
}

void Dropdown::OnUpdate() {
    // The refresh that follows picks up direct writes to the public value and options, which do
    // not go through SetValue.
    Selectable::OnUpdate();
    RefreshShownValue();
}

std::vector<SceneObject*> Dropdown::Items() const {
    std::vector<SceneObject*> out;
    for (auto& i : items_)
        if (SceneObject* o = i.Get()) out.push_back(o);
    return out;
}

void Dropdown::Show() {
    if (IsExpanded() || !IsInteractable() || options.empty()) return;
    RectTransform* self = GetComponent<RectTransform>();
    Canvas* canvas = self ? self->GetCanvas() : nullptr;
    if (!canvas) return;
    // The root canvas holds the list so it draws over everything else.
    while (!canvas->IsRoot()) canvas = canvas->GetTransform().Parent()->Object().GetComponentInParent<Canvas>();
    SceneObject& root = canvas->Object();

    // A clear full-screen catcher under the list: a click outside the list closes it.
    Image* blocker = UiFactory::CreatePanel(root, "Blocker", Color::Clear());
    blocker->Object().AddComponent<Button>()->onClick.AddListener([this] { Hide(); });
    blocker_.Reset(&blocker->Object());

    Rect own = self->CanvasRect();
    float height = itemHeight * float(options.size()) + 8;
    Vector2 screen = Canvas::ScreenSizeInCanvasUnits(canvas);
    // The list opens above only when it does not fit below but does fit above. Three items of 36
    // need 116 units: with the lower edge at 100 and the upper at 140 on a 720 high canvas, it
    // goes up to 256. When neither side fits, it opens below.
    bool below = own.y - height >= 0 || own.YMax() + height > screen.y;
    // Created after the blocker, so that as a later sibling it draws over it.
    Image* list = UiFactory::CreateImage(root, "Dropdown List", UiFactory::kPanelColor, {own.width, height});
    list->GetComponent<RectTransform>()->Place({0, 0}, {0, below ? 1.0f : 0.0f}, {own.x, below ? own.y : own.YMax()}, {own.width, height});
    list_.Reset(&list->Object());

    items_.clear();
    for (size_t i = 0; i < options.size(); ++i) {
        Button* item = UiFactory::CreateButton(list->Object(), "Item " + std::to_string(i), options[i].text);
        auto* rt = item->GetComponent<RectTransform>();
        rt->anchorMin = {0, 1};
        rt->anchorMax = {1, 1};
        rt->pivot = {0.5f, 1};
        rt->sizeDelta = {-8, itemHeight - 2};
        // Items hang from the top edge after 4 units of padding: at height 36, item 2 starts at
        // -76 and is 34 high, which leaves a gap of 2 before the next.
        rt->anchoredPosition = {0, -4 - itemHeight * float(i)};
        if (int(i) == value)
            if (auto* img = item->GetComponent<Image>()) img->color = UiFactory::kAccentColor;
        // The listener outlives this loop, so it captures a copy of the index by value.
        int index = int(i);
        item->onClick.AddListener([this, index] {
            SetValue(index);
            Hide();
            Select();
        });
        items_.emplace_back(&item->Object());
    }
    if (EventSystem* es = EventSystem::Current(GetWorld()))
        if (value >= 0 && size_t(value) < items_.size()) es->SetSelected(items_[size_t(value)].Get());
}

void Dropdown::Hide() {
    // Hidden at once (no more drawing or hits this frame), removed at the end of the frame.
    for (Ref<SceneObject>* r : {&list_, &blocker_})
        if (SceneObject* o = r->Get()) {
            o->SetActive(false);
            GetWorld().Destroy(o);
            // Clearing the reference makes IsExpanded false at once, without waiting for the
            // object's removal.
            r->Reset();
        }
    items_.clear();
}

void Dropdown::OnDisable() {
    Selectable::OnDisable();
    // The list sits under the root canvas and not under this object, so it would stay open if it
    // were not closed here.
    Hide();
}

void Dropdown::OnPointerClick(PointerEventData&) {
    if (IsExpanded()) Hide();
    else Show();
}

void Dropdown::OnSubmit() { Show(); }

void Dropdown::OnCancel() { Hide(); }

}  // namespace rl
