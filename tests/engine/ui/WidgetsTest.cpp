/*
 * Feeds simulated mouse, key, text and pad input to toggles, sliders, dropdowns, input fields and
 * buttons, and checks the state that follows. A test builds its own UiWorld and creates its
 * widgets on that world's canvas, so no widget state carries over from one test to the next. Input
 * is set between BeginFrame and world.Frame, and the widgets react during the latter; the UiWorld
 * helpers keep that order and the frames written out by hand repeat it. Listeners record into
 * local variables, which lets the tests check how often and in what order events fire.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "tests/engine/ui/UiFixture.h"

using namespace rl;

namespace {

// Reads the configuration from the folder named by RL_ASSETS, or from "assets" relative to the
// working directory. Load errors fail the calling test, which still carries on with the
// configuration that came back.
InputConfig GameInputConfig() {
    const char* root = std::getenv("RL_ASSETS");
    std::vector<std::string> errors;
    InputConfig c = InputConfig::LoadFile(std::string(root ? root : "assets") + "/Input/InputConfig.json", errors);
    EXPECT_TRUE(errors.empty());
    return c;
}

// Gives screen coordinates, the same space that UiWorld::Mouse and Click expect. The component's
// object must have a RectTransform.
Vector2 CentreOf(Component& c) { return c.GetComponent<RectTransform>()->ScreenRect().Center(); }

}  // namespace

TEST(UiToggle, GroupKeepsOneOn) {
    test::UiWorld ui;
    auto* group = ui.canvas->AddComponent<ToggleGroup>();
    Toggle* touch = UiFactory::CreateToggle(*ui.canvas, "Touch", "Touch steering");
    Toggle* tilt = UiFactory::CreateToggle(*ui.canvas, "Tilt", "Tilt steering");
    test::UiWorld::Place(*touch, {640, 400}, {260, 44});
    test::UiWorld::Place(*tilt, {640, 300}, {260, 44});
    touch->group.Reset(group);
    tilt->group.Reset(group);
    // One list for both toggles, so the order of events between them can be checked and not just
    // their number.
    std::vector<std::string> heard;
    touch->onValueChanged.AddListener([&](bool on) { heard.push_back(std::string("touch ") + (on ? "on" : "off")); });
    tilt->onValueChanged.AddListener([&](bool on) { heard.push_back(std::string("tilt ") + (on ? "on" : "off")); });
    ui.Click(CentreOf(*touch));
    ui.Click(CentreOf(*tilt));
    ui.Click(CentreOf(*tilt));  // the only one on stays on
    // The group switches the old one off before the new one reports.
    EXPECT_EQ(heard, (std::vector<std::string>{"touch on", "touch off", "tilt on"}));
    EXPECT_TRUE(tilt->isOn);
    EXPECT_FALSE(touch->isOn);
    EXPECT_FALSE(touch->graphic->Enabled());  // check mark hidden
    EXPECT_TRUE(tilt->graphic->Enabled());
    // With the rule lifted, the same click that changed nothing before now switches the last
    // toggle off.
    group->allowSwitchOff = true;
    ui.Click(CentreOf(*tilt));
    EXPECT_FALSE(group->AnyTogglesOn());
}

TEST(UiSlider, PointerSetsValueAndListenersHearChanges) {
    test::UiWorld ui;
    Slider* s = UiFactory::CreateSlider(*ui.canvas, "Volume", 0, 1, 1);
    test::UiWorld::Place(*s, {640, 360}, {400, 30});  // x from 440 to 840
    std::vector<float> heard;
    s->onValueChanged.AddListener([&](float v) { heard.push_back(v); });
    ui.Mouse({540, 360});
    // The press alone sets the value, before any drag: (540 - 440) / 400 = 0.25.
    ui.Mouse({540, 360}, +1);
    EXPECT_NEAR(s->value, 0.25f, 1e-5);
    ui.Mouse({740, 360});  // dragged
    EXPECT_NEAR(s->value, 0.75f, 1e-5);
    ui.Mouse({2000, 360});  // far past the end
    ui.Mouse({2000, 360}, -1);
    EXPECT_EQ(s->value, 1.0f);
    // The three reports are 0.25, 0.75 and 1. Hovering before the press and releasing at the end
    // change no value and so add none.
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_NEAR(heard[1], 0.75f, 1e-5);
    // The fill follows the value.
    s->SetValueWithoutNotify(0.5f);
    // The right anchor is the value as a share of the range, here 0.5 of 0 to 1. The list of
    // reports must stay at three, because this setter does not notify.
    EXPECT_EQ(s->fillRect->anchorMax.x, 0.5f);
    EXPECT_EQ(heard.size(), 3u);
    s->wholeNumbers = true;
    // The range has to grow before the next SetValue: under the old maximum of 1 the value could
    // not reach 3. Whole numbers then round 3.4 to 3.
    s->maxValue = 10;
    s->SetValue(3.4f);
    EXPECT_EQ(s->value, 3.0f);
    // NaN compares false with both ends of the range, so a plain clamp would let it through; it
    // needs its own handling.
    s->SetValue(std::nanf(""));
    EXPECT_EQ(s->value, 0.0f);  // a broken value reads as the minimum
}

TEST(UiDropdown, PickAnOptionOrDismiss) {
    test::UiWorld ui;
    Dropdown* d = UiFactory::CreateDropdown(*ui.canvas, "Quality", {"Low", "Meduim", "High"});
    test::UiWorld::Place(*d, {640, 500}, {260, 48});
    std::vector<int> heard;
    d->onValueChanged.AddListener([&](int v) { heard.push_back(v); });
    EXPECT_EQ(d->captionText->text, "Low");
    ui.Click(CentreOf(*d));
    ASSERT_TRUE(d->IsExpanded());
    // The rows exist to be clicked only while the list is open, so they are fetched after the
    // opening click. They follow the order of the options, which makes items[2] "High".
    auto items = d->Items();
    ASSERT_EQ(items.size(), 3u);
    ui.Click(items[2]->GetComponent<RectTransform>()->ScreenRect().Center());
    EXPECT_FALSE(d->IsExpanded());
    EXPECT_EQ(d->value, 2);
    EXPECT_EQ(d->captionText->text, "High");
    ui.Click(CentreOf(*d));
    ui.Click({50, 50});  // outside the list: closes, value kept
    EXPECT_FALSE(d->IsExpanded());
    // Only the pick was reported. Opening the list and dismissing it leave the value alone and
    // notify nobody.
    EXPECT_EQ(heard, std::vector<int>{2});
    d->SetValue(99);
    EXPECT_EQ(d->value, 2);  // clamped to the last option
    d->ClearOptions();
    EXPECT_EQ(d->captionText->text, "");
    ui.Click(CentreOf(*d));
    EXPECT_FALSE(d->IsExpanded());  // nothing to show
}

TEST(UiInputField, EditingKeysAndEndOfEdit) {
    test::UiWorld ui;
    InputField* f = UiFactory::CreateInputField(*ui.canvas, "Name", "Your name");
    std::vector<std::string> ended;
    f->onEndEdit.AddListener([&](const std::string& t) { ended.push_back(t); });
    // Delivers the whole string as the text typed during a single frame.
    auto type = [&](const std::string& s) {
        ui.input->BeginFrame(1.0f / 60);
        ui.input->AddText(s);
        ui.world.Frame(1.0 / 60);
    };
    EXPECT_TRUE(f->placeholder->Enabled());
    ui.Click(CentreOf(*f));
    ASSERT_TRUE(f->IsFocused());
    type("Rydr");
    // The caret moves from 4 to 2. Typing "i" gives "Ryidr" with the caret at 3, Backspace takes
    // the "i" out again, and Delete removes the "d" after the caret, leaving "Ryr".
    ui.Key(KeyCode::LeftArrow);
    ui.Key(KeyCode::LeftArrow);
    type("i");  // Ryi|dr
    ui.Key(KeyCode::Backspace);
    ui.Key(KeyCode::Delete);  // Ry|r
    ui.Key(KeyCode::Home);
    // This letter takes two bytes in UTF-8, so the caret and the edits must work on whole
    // characters, not bytes.
    type("é");
    ui.Key(KeyCode::End);
    EXPECT_EQ(f->text, "éRyr");
    EXPECT_EQ(f->textComponent->text, "éRyr");
    ui.Key(KeyCode::Return);
    EXPECT_FALSE(f->IsFocused());
    EXPECT_EQ(ended, std::vector<std::string>{"éRyr"});
    // Escape puts back the text from before the edit.
    ui.Click(CentreOf(*f));
    type("xyz");
    ui.Key(KeyCode::Escape);
    EXPECT_EQ(f->text, "éRyr");
    // Clicking elsewhere ends the edit too.
    ui.Click(CentreOf(*f));
    ui.Click({20, 20});
    // Return, Escape and the click outside each ended one edit. Escape reports as well, with the
    // restored text and not "xyz".
    EXPECT_EQ(ended, (std::vector<std::string>{"éRyr", "éRyr", "éRyr"}));
    EXPECT_FALSE(f->IsFocused());
}

TEST(UiInputField, ContentTypeAndLimit) {
    test::UiWorld ui;
    InputField* f = UiFactory::CreateInputField(*ui.canvas, "Laps", "");
    f->contentType = ContentType::IntegerNumber;
    f->characterLimit = 3;
    f->ActivateInputField();
    ui.Frame();
    ui.input->BeginFrame(1.0f / 60);
    // The letter and the point are dropped as not belonging to an integer. The minus sign counts
    // towards the limit of three, so "-12" is full and the 3 and 4 are refused.
    ui.input->AddText("-1a2.34");
    ui.world.Frame(1.0 / 60);
    EXPECT_EQ(f->text, "-12");
}

// Keys and pad reach every widget: the first move selects, further moves walk, submit clicks.
TEST(UiNavigation, ArrowsMoveSelectionAndSubmitClicks) {
    test::UiWorld ui(1280, 720, GameInputConfig());
    Button* top = UiFactory::CreateButton(*ui.canvas, "Race", "RACE");
    Button* middle = UiFactory::CreateButton(*ui.canvas, "Shop", "SHOP");
    Button* bottom = UiFactory::CreateButton(*ui.canvas, "Settings", "SETTINGS");
    Button* side = UiFactory::CreateButton(*ui.canvas, "Quit", "QUIT");
    test::UiWorld::Place(*top, {640, 500}, {220, 56});
    test::UiWorld::Place(*middle, {640, 400}, {220, 56});
    test::UiWorld::Place(*bottom, {640, 300}, {220, 56});
    // Placed 10 units above the middle button's row but 90 below the top one, so moving left from
    // here has a clear nearest target.
    test::UiWorld::Place(*side, {1000, 410}, {220, 56});
    EventSystem* es = EventSystem::Current(ui.world);
    es->firstSelected.Reset(&top->Object());
    int shopClicks = 0;
    middle->onClick.AddListener([&] { ++shopClicks; });

    // Nothing is selected yet, so this press only selects firstSelected; it does not also step
    // down to the middle button.
    ui.Key(KeyCode::DownArrow);
    EXPECT_EQ(es->CurrentSelected(), &top->Object());
    ui.Key(KeyCode::DownArrow);
    EXPECT_EQ(es->CurrentSelected(), &middle->Object());
    ui.Key(KeyCode::Return);
    EXPECT_EQ(shopClicks, 1);
    ui.Key(KeyCode::RightArrow);
    EXPECT_EQ(es->CurrentSelected(), &side->Object());
    ui.Key(KeyCode::LeftArrow);
    EXPECT_EQ(es->CurrentSelected(), &middle->Object());
    // Held down: one move, then repeats after the delay.
    ui.input->BeginFrame(1.0f / 60);
    ui.input->PressKey(KeyCode::DownArrow);
    ui.world.Frame(1.0 / 60);
    EXPECT_EQ(es->CurrentSelected(), &bottom->Object());
    for (int i = 0; i < 20; ++i) ui.Frame();  // a third of a second: no repeat yet, nothing below anyway
    EXPECT_EQ(es->CurrentSelected(), &bottom->Object());
    // The key is let go before the pad is tried, so that the two do not ask for opposite moves.
    ui.input->BeginFrame(1.0f / 60);
    ui.input->ReleaseKey(KeyCode::DownArrow);
    ui.world.Frame(1.0 / 60);
    // The game pad's stick and A button do the same.
    ui.input->BeginFrame(1.0f / 60);
    ui.input->SetPadAxis(PadAxis::LeftY, 1);
    ui.world.Frame(1.0 / 60);
    EXPECT_EQ(es->CurrentSelected(), &middle->Object());
    // The stick is centred before the submit; held up, it could carry the selection away from the
    // middle button.
    ui.input->SetPadAxis(PadAxis::LeftY, 0);
    ui.Key(KeyCode::JoystickButton0);
    EXPECT_EQ(shopClicks, 2);
    // A hidden selection is dropped.
    middle->Object().SetActive(false);
    EXPECT_EQ(es->CurrentSelected(), nullptr);
}
