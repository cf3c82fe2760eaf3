/*
 * Builds the whole screen in one pass under a new canvas in the caller's World and returns raw
 * pointers to the widgets a caller may want to inspect or change. Pieces come from UiFactory and
 * are then mostly placed by anchor, pivot, offset and size; y grows upwards, so negative offsets
 * run down from a top edge. HUD texts hang from the canvas, settings rows from the panel. Values
 * are fixed constants, so every build asks for the same content.
 */
#pragma once
// A settings-and-HUD screen with every widget, built in code: panel, titles with outline and shadow,
// buttons, a toggle group, a slider, an open dropdown, an input field, a half-filled bar and a
// radial gauge. Header-only so the screenshot test and the UI benchmark build the same screen.
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/UiFactory.h"

namespace rl::test {

// Holds plain pointers and owns nothing: they are usable only while the World keeps the objects.
// The HUD texts, the title and the Back button are built but not returned here.
struct UiSampleScreen {
    SceneObject* canvas = nullptr;
    Image* panel = nullptr;
    Image* bar = nullptr;        // fill 0.5, horizontal, green over a dark track
    Image* barTrack = nullptr;
    Image* gauge = nullptr;      // radial 0.7
    Button* button = nullptr;
    Toggle* touch = nullptr;
    Toggle* tilt = nullptr;
    Slider* slider = nullptr;
    Dropdown* dropdown = nullptr;
    InputField* input = nullptr;
};

// The component's object must already have a RectTransform, because the lookup is dereferenced
// unchecked.
inline void PlaceAt(Component& c, Vector2 anchor, Vector2 pivot, Vector2 pos, Vector2 size) {
    c.GetComponent<RectTransform>()->Place(anchor, pivot, pos, size);
}

inline UiSampleScreen BuildUiSampleScreen(World& world) {
    UiSampleScreen s;
    s.canvas = UiFactory::CreateCanvas(world, "Canvas");
    // HUD line across the top.
    Text* lap = UiFactory::CreateText(*s.canvas, "Lap", "LAP 2/3", 34, TextAnchor::UpperLeft, {300, 50});
    // Anchor and pivot are both the top left corner, so the text starts 24 in from the left and 16
    // below the top.
    PlaceAt(*lap, {0, 1}, {0, 1}, {24, -16}, {300, 50});
    lap->Object().AddComponent<Outline>()->effectColor = {0, 0, 0, 0.8f};
    Text* clock = UiFactory::CreateText(*s.canvas, "Clock", "01:15:45", 34, TextAnchor::UpperRight, {300, 50});
    PlaceAt(*clock, {1, 1}, {1, 1}, {-24, -16}, {300, 50});
    clock->Object().AddComponent<Shadow>()->effectDistance = {2, -2};
    clock->color = UiFactory::kAccentColor;

    s.panel = UiFactory::CreateImage(*s.canvas, "Settings Panel", UiFactory::kPanelColor, {760, 600});
    PlaceAt(*s.panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -30}, {760, 600});
    SceneObject& p = s.panel->Object();
    Text* title = UiFactory::CreateText(p, "Title", "SETTINGS", 40, TextAnchor::MiddleCenter, {500, 60});
    PlaceAt(*title, {0.5f, 1}, {0.5f, 1}, {0, -14}, {500, 60});
    title->Object().AddComponent<Outline>();

    // The pivot is the label's left middle, so y is the row's centre line below the panel's top.
    // Controls use the same pivot and y, which lines up different heights: at -110 the 44 high
    // label and the 48 high input share a centre.
    auto row = [&](const std::string& label, float y) {
        Text* t = UiFactory::CreateText(p, label, label, 22, TextAnchor::MiddleLeft, {220, 44});
        PlaceAt(*t, {0, 1}, {0, 0.5f}, {36, y}, {220, 44});
        t->color = UiFactory::kMutedTextColor;
    };
    row("Player name", -110);
    s.input = UiFactory::CreateInputField(p, "Name", "Your name");
    PlaceAt(*s.input, {0, 1}, {0, 0.5f}, {280, -110}, {420, 48});
    s.input->SetTextWithoutNotify("Rider 7");

    row("Steering", -175);
    // The group sits on the panel's own object, and both toggles join it before one is switched
    // on.
    auto* group = p.AddComponent<ToggleGroup>();
    s.touch = UiFactory::CreateToggle(p, "Touch", "Touch");
    PlaceAt(*s.touch, {0, 1}, {0, 0.5f}, {280, -175}, {190, 44});
    s.tilt = UiFactory::CreateToggle(p, "Tilt", "Tilt");
    PlaceAt(*s.tilt, {0, 1}, {0, 0.5f}, {490, -175}, {190, 44});
    s.touch->group.Reset(group);
    s.tilt->group.Reset(group);
    s.touch->SetIsOnWithoutNotify(true);

    row("Master volume", -240);
    s.slider = UiFactory::CreateSlider(p, "Volume", 0, 1, 0.6f, {420, 26});
    PlaceAt(*s.slider, {0, 1}, {0, 0.5f}, {280, -240}, {420, 26});

    row("Graphics", -370);
    s.dropdown = UiFactory::CreateDropdown(p, "Quality", {"Low", "Meduim", "High"}, {300, 48});
    PlaceAt(*s.dropdown, {0, 1}, {0, 0.5f}, {280, -370}, {300, 48});
    s.dropdown->SetValueWithoutNotify(1);

    row("Nitro", -305);
    s.barTrack = UiFactory::CreateImage(p, "Nitro Track", UiFactory::kTrackColor, {300, 28});
    PlaceAt(*s.barTrack, {0, 1}, {0, 0.5f}, {280, -305}, {300, 28});
    s.bar = UiFactory::CreateImage(s.barTrack->Object(), "Nitro Bar", Color{0.15f, 0.85f, 0.3f, 1}, {300, 28});
    // The bar is a child of its track and stretches with it, so resizing the track is enough; half
    // fill covers about 150 of the 300 width.
    s.bar->GetComponent<RectTransform>()->Stretch();
    s.bar->type = ImageType::Filled;
    s.bar->fillMethod = FillMethod::Horizontal;
    s.bar->fillAmount = 0.5f;

    Image* gaugeTrack = UiFactory::CreateImage(p, "Rev Gauge Track", UiFactory::kTrackColor, {96, 96});
    // Centred on the Nitro row, the gauge spans 257 to 353 below the panel's top, just clear of
    // the slider, which ends at 253.
    PlaceAt(*gaugeTrack, {1, 1}, {1, 0.5f}, {-40, -305}, {96, 96});
    s.gauge = UiFactory::CreateImage(gaugeTrack->Object(), "Rev Gauge", UiFactory::kAccentColor, {96, 96});
    // An inset of 6 on each side leaves an 84 by 84 gauge with the track showing as a rim.
    s.gauge->GetComponent<RectTransform>()->Stretch(6, 6, 6, 6);
    Text* rpm = UiFactory::CreateText(gaugeTrack->Object(), "Rpm", "RPM", 20, TextAnchor::MiddleCenter, {96, 30});
    rpm->GetComponent<RectTransform>()->Place({0.5f, 0}, {0.5f, 1}, {0, -6}, {96, 30});
    s.gauge->type = ImageType::Filled;
    s.gauge->fillMethod = FillMethod::Radial360;
    s.gauge->fillAmount = 0.7f;

    s.button = UiFactory::CreateButton(p, "Apply", "APPLY");
    // Offsets of -130 and 130 with widths of 220 leave a gap of 40 between the two buttons.
    PlaceAt(*s.button, {0.5f, 0}, {0.5f, 0}, {-130, 26}, {220, 56});
    Button* back = UiFactory::CreateButton(p, "Back", "BACK");
    PlaceAt(*back, {0.5f, 0}, {0.5f, 0}, {130, 26}, {220, 56});
    back->interactable = false;
    return s;
}

}  // namespace rl::test
