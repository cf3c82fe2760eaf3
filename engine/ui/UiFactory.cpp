/*
 * Assembles widgets as small object trees and wires their parts together. Elements start in
 * CreateElement, which supplies the RectTransform and the parent's layer; the image, panel and
 * text builders add one graphic to that, and the control builders combine those pieces. A
 * control's component sits on the widget's root object and gets its references to child graphics
 * once they exist. Callers receive the component and can place it or add listeners afterwards.
 */
#include "engine/ui/UiFactory.h"

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

namespace rl {

SceneObject* UiFactory::CreateCanvas(World& world, const std::string& name, Vector2 referenceResolution) {
    SceneObject* obj = world.CreateObject(name);
    // Elements made under the canvas copy this layer from their parent, so setting it here covers
    // the whole tree.
    obj->SetLayer(5);  // "UI"
    obj->AddComponent<RectTransform>();
    obj->AddComponent<Canvas>();
    obj->AddComponent<CanvasScaler>()->referenceResolution = referenceResolution;
    // A second canvas in the same world shares the event system that is already there.
    if (!EventSystem::Current(world)) CreateEventSystem(world);
    return obj;
}

SceneObject* UiFactory::CreateEventSystem(World& world) {
    SceneObject* obj = world.CreateObject("EventSystem");
    obj->AddComponent<EventSystem>();
    return obj;
}

// The RectTransform is added here, which is why the other builders use
// GetComponent<RectTransform>() without a null check.
SceneObject* UiFactory::CreateElement(SceneObject& parent, const std::string& name) {
    SceneObject* obj = parent.GetWorld().CreateObject(name, &parent.transform);
    obj->SetLayer(parent.Layer());
    obj->AddComponent<RectTransform>();
    return obj;
}

Image* UiFactory::CreatePanel(SceneObject& parent, const std::string& name, Color color) {
    SceneObject* obj = CreateElement(parent, name);
    obj->GetComponent<RectTransform>()->Stretch();
    auto* img = obj->AddComponent<Image>();
    img->color = color;
    return img;
}

Image* UiFactory::CreateImage(SceneObject& parent, const std::string& name, Color color, Vector2 size) {
    SceneObject* obj = CreateElement(parent, name);
    obj->GetComponent<RectTransform>()->sizeDelta = size;
    auto* img = obj->AddComponent<Image>();
    img->color = color;
    return img;
}

Text* UiFactory::CreateText(SceneObject& parent, const std::string& name, const std::string& text, int fontSize,
                            TextAnchor alignment, Vector2 size) {
    SceneObject* obj = CreateElement(parent, name);
    obj->GetComponent<RectTransform>()->sizeDelta = size;
    auto* t = obj->AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->alignment = alignment;
    t->color = kTextColor;
    // Hit tests look at children before their parent, so a text that took pointers would be found
    // ahead of the button or field background behind it.
    t->raycastTarget = false;
    return t;
}

namespace {

// A label filling its widget, inset from the edges.
Text* Label(SceneObject& parent, const std::string& text, TextAnchor alignment, float left, float right) {
    Text* t = UiFactory::CreateText(parent, "Label", text, 22, alignment);
    t->GetComponent<RectTransform>()->Stretch(left, 2, right, 2);
    // The starting size equals the upper limit, so short labels stay at 22 and long ones shrink,
    // but not below 10.
    t->resizeTextForBestFit = true;
    t->resizeTextMinSize = 10;
    t->resizeTextMaxSize = 22;
    t->horizontalOverflow = HorizontalWrapMode::Overflow;
    auto* s = t->Object().AddComponent<Shadow>();
    s->effectColor = {0, 0, 0, 0.6f};
    return t;
}

}  // namespace

Button* UiFactory::CreateButton(SceneObject& parent, const std::string& name, const std::string& label, Vector2 size) {
    Image* bg = CreateImage(parent, name, kControlColor, size);
    auto* b = bg->Object().AddComponent<Button>();
    Label(bg->Object(), label, TextAnchor::MiddleCenter, 10, 10);
    return b;
}

// The root carries the Toggle and a clear image, with the box and the label as its children and
// the check mark inside the box.
Toggle* UiFactory::CreateToggle(SceneObject& parent, const std::string& name, const std::string& label, Vector2 size) {
    SceneObject* root = CreateElement(parent, name);
    root->GetComponent<RectTransform>()->sizeDelta = size;
    // The whole row takes pointers, the box shows the state.
    auto* hit = root->AddComponent<Image>();
    // Hit tests look at the rectangle and raycastTarget, not the colour, so the clear image still
    // catches clicks on the label and the gaps, while BuildMesh drops it from drawing.
    hit->color = Color::Clear();
    // Leaves 4 units above and below the box. At the default height of 44 the box is 36 wide,
    // spans 4 to 40 from the left, and the label starts at 36 + 16 = 52.
    float box = size.y - 8;
    Image* bg = CreateImage(*root, "Background", kControlColor, {box, box});
    bg->GetComponent<RectTransform>()->Place({0, 0.5f}, {0, 0.5f}, {4, 0}, {box, box});
    Image* check = CreateImage(bg->Object(), "Checkmark", kAccentColor, {box, box});
    check->GetComponent<RectTransform>()->Stretch(6, 6, 6, 6);
    check->raycastTarget = false;
    auto* t = root->AddComponent<Toggle>();
    // The visible box is the target graphic, since the image on the root cannot be seen.
    t->targetGraphic.Reset(bg);
    t->graphic.Reset(check);
    // isOn is already false, so this call matters for its ShowCheck, which disables the check mark
    // at once; graphic must be assigned before it.
    t->SetIsOnWithoutNotify(false);
    Label(*root, label, TextAnchor::MiddleLeft, box + 16, 4);
    return t;
}

// The root image is the track. Fill and handle each get their own full-size area as parent, so the
// slider can move their anchors within the track's rectangle.
Slider* UiFactory::CreateSlider(SceneObject& parent, const std::string& name, float minValue, float maxValue, float value, Vector2 size) {
    SceneObject* root = CreateElement(parent, name);
    root->GetComponent<RectTransform>()->sizeDelta = size;
    auto* track = root->AddComponent<Image>();
    track->color = kTrackColor;
    SceneObject* fillArea = CreateElement(*root, "Fill Area");
    fillArea->GetComponent<RectTransform>()->Stretch(0, 0, 0, 0);
    Image* fill = CreatePanel(*fillArea, "Fill", kAccentColor);
    // Presses on the filled part fall through to the track image on the root, where the Slider
    // component is.
    fill->raycastTarget = false;
    SceneObject* handleArea = CreateElement(*root, "Handle Slide Area");
    handleArea->GetComponent<RectTransform>()->Stretch(0, 0, 0, 0);
    Image* handle = CreateImage(*handleArea, "Handle", kTextColor, {size.y, size.y + 8});
    auto* hr = handle->GetComponent<RectTransform>();
    // Replaces the size given to CreateImage. Under stretched vertical anchors the 8 is added to
    // the track's height, so a 28 high track gets a handle 19.6 wide and 36 high, standing out 4
    // units at the top and bottom.
    hr->sizeDelta = {size.y * 0.7f, 8};  // stretched over the track's height by the slider's anchors
    auto* s = root->AddComponent<Slider>();
    s->targetGraphic.Reset(handle);
    s->fillRect.Reset(fill->GetComponent<RectTransform>());
    s->handleRect.Reset(hr);
    s->minValue = minValue;
    s->maxValue = maxValue;
    // Comes last so that the value meets the final range and both rects are there to show it;
    // building the slider does not call listeners.
    s->SetValueWithoutNotify(value);
    return s;
}

Dropdown* UiFactory::CreateDropdown(SceneObject& parent, const std::string& name, const std::vector<std::string>& options, Vector2 size) {
    Image* bg = CreateImage(parent, name, kControlColor, size);
    auto* d = bg->Object().AddComponent<Dropdown>();
    // The right inset equals the widget's height, 48 by default, which keeps the caption clear of
    // the stripe near the right edge.
    d->captionText.Reset(Label(bg->Object(), "", TextAnchor::MiddleLeft, 14, size.y));
    d->itemHeight = size.y * 0.8f;
    // An accent stripe on the right marks it as a list.
    Image* arrow = CreateImage(bg->Object(), "Arrow", kAccentColor, {5, size.y - 16});
    arrow->GetComponent<RectTransform>()->Place({1, 0.5f}, {1, 0.5f}, {-12, 0}, {5, size.y - 16});
    // Clicks on the stripe reach the dropdown's background instead.
    arrow->raycastTarget = false;
    d->AddOptions(options);
    return d;
}

// Hint and typed text are two labels with equal insets, so typing starts exactly where the hint
// stood.
InputField* UiFactory::CreateInputField(SceneObject& parent, const std::string& name, const std::string& placeholder, Vector2 size) {
    Image* bg = CreateImage(parent, name, kTrackColor, size);
    Text* hint = Label(bg->Object(), placeholder, TextAnchor::MiddleLeft, 14, 14);
    // Label names its object "Label"; separate names keep the two children distinguishable.
    hint->Object().SetName("Placeholder");
    hint->color = kMutedTextColor;
    Text* text = Label(bg->Object(), "", TextAnchor::MiddleLeft, 14, 14);
    text->Object().SetName("Text");
    // Typed text keeps a fixed size of 22; with best fit on, the letters would shrink as the
    // content grew longer.
    text->resizeTextForBestFit = false;
    text->fontSize = 22;
    auto* f = bg->Object().AddComponent<InputField>();
    f->textComponent.Reset(text);
    f->placeholder.Reset(hint);
    return f;
}

}  // namespace rl
