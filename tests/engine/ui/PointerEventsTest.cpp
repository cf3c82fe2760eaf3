/*
 * Drives mouse and touch input through whole frames and checks which pointer events reach
 * components and buttons, and in what order. PointerLog sits on an image and notes the events it
 * receives; calling Take after a step gives that step's events as one string. The button tests
 * count clicks instead, or read the state and tint. Input has to be fed between the input's
 * BeginFrame and the world's Frame, which delivers it; the touch test and the one-frame click do
 * this by hand.
 */
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Image.h"
#include "tests/engine/ui/UiFixture.h"

using namespace rl;

namespace {

// Writes down every pointer event it gets, with the position for drags.
class PointerLog : public Component,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerClickHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
    RL_COMPONENT(PointerLog)
public:
    std::vector<std::string> events;
    // Take leaves these alone, so a test can check all the movements of a drag at its end.
    std::vector<Vector2> dragDeltas;
    void OnPointerEnter(PointerEventData&) override { events.push_back("enter"); }
    void OnPointerExit(PointerEventData&) override { events.push_back("exit"); }
    void OnPointerDown(PointerEventData&) override { events.push_back("down"); }
    void OnPointerUp(PointerEventData&) override { events.push_back("up"); }
    void OnPointerClick(PointerEventData&) override { events.push_back("click"); }
    void OnBeginDrag(PointerEventData&) override { events.push_back("begin"); }
    void OnDrag(PointerEventData& e) override {
        events.push_back("drag");
        // Copies the delta, since the event data belongs to the caller.
        dragDeltas.push_back(e.delta);
    }
    void OnEndDrag(PointerEventData&) override { events.push_back("end"); }
    // Joins the events with spaces and empties the list, so the next call returns only what came
    // later. No events give an empty string.
    std::string Take() {
        std::string s;
        for (auto& e : events) s += (s.empty() ? "" : " ") + e;
        events.clear();
        return s;
    }
};

using Strings = std::vector<std::string>;

}  // namespace

// Mouse: down on the stick, moves under the drag threshold, past it, further, then up outside.
TEST(UiPointerEvents, DragSequenceWithTheMouse) {
    test::UiWorld ui;
    Image* stick = UiFactory::CreateImage(*ui.canvas, "Stick", Color::White(), {200, 200});
    // The stick covers 200..400 on both axes, so x = 500 further down is well outside.
    test::UiWorld::Place(*stick, {300, 300}, {200, 200});
    auto* log = stick->Object().AddComponent<PointerLog>();
    ui.Mouse({300, 300});
    EXPECT_EQ(log->Take(), "enter");
    ui.Mouse({300, 300}, +1);
    EXPECT_EQ(log->Take(), "down");
    ui.Mouse({305, 300});  // 5 px: below the 10 px threshold
    EXPECT_EQ(log->Take(), "");
    // Now 20 px from the press point. Crossing the threshold sends the begin and the first drag in
    // the same frame.
    ui.Mouse({320, 300});
    EXPECT_EQ(log->Take(), "begin drag");
    ui.Mouse({350, 310});
    EXPECT_EQ(log->Take(), "drag");
    ui.Mouse({350, 310});  // no movement, no drag event
    EXPECT_EQ(log->Take(), "");
    ui.Mouse({500, 310});  // leaves the stick while dragging: exit, the drag goes on
    EXPECT_EQ(log->Take(), "exit drag");
    ui.Mouse({500, 310}, -1);
    EXPECT_EQ(log->Take(), "up end");  // released outside: no click
    // Three drags: the move below the threshold and the frame without movement added none.
    ASSERT_EQ(log->dragDeltas.size(), 3u);
    // Measured from the previous position, 305 to 320, not from the press at 300, so the 5 px
    // moved below the threshold are not made up later.
    EXPECT_EQ(log->dragDeltas[0], Vector2(15, 0));
    EXPECT_EQ(log->dragDeltas[1], Vector2(30, 10));
    EXPECT_EQ(log->dragDeltas[2], Vector2(150, 0));
}

// A finger: the same events, and lifting it exits.
TEST(UiPointerEvents, DragSequenceWithAFinger) {
    test::UiWorld ui;
    Image* stick = UiFactory::CreateImage(*ui.canvas, "Stick", Color::White(), {200, 200});
    test::UiWorld::Place(*stick, {300, 300}, {200, 200});
    auto* log = stick->Object().AddComponent<PointerLog>();
    // One frame of touch input: f feeds the touches after BeginFrame, and the world's frame then
    // delivers them.
    auto frame = [&](const std::function<void()>& f) {
        ui.input->BeginFrame(1.0f / 60);
        f();
        ui.world.Frame(1.0 / 60);
    };
    // A finger does not hover first, so enter and down come together. The 42 identifies the finger
    // and has to be the same in the later calls.
    frame([&] { ui.input->TouchDown(42, {280, 290}); });
    EXPECT_EQ(log->Take(), "enter down");
    // Moved by (20, 30), about 36 px, so the drag begins at once.
    frame([&] { ui.input->TouchMove(42, {300, 320}); });
    EXPECT_EQ(log->Take(), "begin drag");
    frame([] {});
    EXPECT_EQ(log->Take(), "");
    frame([&] { ui.input->TouchUp(42, {300, 320}); });
    // A drag does not cancel the click when the finger lifts over the object it pressed. The exit
    // comes last, as a lifted finger is no longer over anything.
    EXPECT_EQ(log->Take(), "up click end exit");  // lifted over the stick it pressed
}

TEST(UiPointerEvents, EnterAndExitAlongTheHierarchy) {
    test::UiWorld ui;
    Image* outer = UiFactory::CreateImage(*ui.canvas, "Outer", Color::White(), {400, 400});
    // Outer spans x 440..840 and Inner 590..690, both centred on (640, 360), so x = 520 touches
    // Outer alone.
    Image* inner = UiFactory::CreateImage(outer->Object(), "Inner", Color::White(), {100, 100});
    auto* outerLog = outer->Object().AddComponent<PointerLog>();
    auto* innerLog = inner->Object().AddComponent<PointerLog>();
    ui.Mouse({520, 360});  // outer only
    ui.Mouse({640, 360});  // into the inner box: the outer one stays entered
    ui.Mouse({520, 360});
    ui.Mouse({50, 50});
    // A single pair: moving onto a child does not count as leaving its parent, and coming back
    // does not enter it again.
    EXPECT_EQ(outerLog->Take(), "enter exit");
    EXPECT_EQ(innerLog->Take(), "enter exit");
}

TEST(UiButton, ListenersAddedTwiceFireTwice) {
    test::UiWorld ui;
    Button* b = UiFactory::CreateButton(*ui.canvas, "Play", "PLAY");
    int a = 0, c = 0;
    auto countA = [&] { ++a; };
    // The same callable is added twice on purpose; the list does not merge equal listeners.
    b->onClick.AddListener(countA);
    b->onClick.AddListener(countA);
    // The returned id stands for this one registration and is what RemoveListener takes.
    uint64_t idC = b->onClick.AddListener([&] { ++c; });
    ui.Click({640, 360});
    EXPECT_EQ(a, 2);
    EXPECT_EQ(c, 1);
    b->onClick.RemoveListener(idC);
    ui.Click({640, 360});
    // Two more calls from the second click, 2 + 2, while c stays at 1 because its listener is
    // gone.
    EXPECT_EQ(a, 4);
    EXPECT_EQ(c, 1);
    b->onClick.RemoveAllListeners();
    ui.Click({640, 360});
    EXPECT_EQ(a, 4);
}

TEST(UiButton, ClickNeedsPressAndReleaseOnAnInteractableVisibleButton) {
    test::UiWorld ui;
    Button* b = UiFactory::CreateButton(*ui.canvas, "Play", "PLAY");
    int clicks = 0;
    b->onClick.AddListener([&] { ++clicks; });
    // Pressed on the button but let go elsewhere; both halves have to fall on the button to make a
    // click.
    ui.Mouse({640, 360}, +1);
    ui.Mouse({100, 100}, -1);  // released elsewhere
    EXPECT_EQ(clicks, 0);
    b->interactable = false;
    ui.Click({640, 360});
    EXPECT_EQ(clicks, 0);
    b->interactable = true;
    b->Object().SetActive(false);
    ui.Click({640, 360});
    EXPECT_EQ(clicks, 0);
    b->Object().SetActive(true);
    // Exactly one click: the attempts made while the button was disabled or hidden were not saved
    // up.
    ui.Click({640, 360});
    EXPECT_EQ(clicks, 1);
    // Pressed and released inside one frame still clicks.
    ui.input->BeginFrame(1.0f / 60);
    // The pointer still rests at (640, 360) from the click before, so no move is needed. Both key
    // changes fall between BeginFrame and Frame, so the button is already up when the frame looks
    // at it.
    ui.input->PressKey(KeyCode::Mouse0);
    ui.input->ReleaseKey(KeyCode::Mouse0);
    ui.world.Frame(1.0 / 60);
    EXPECT_EQ(clicks, 2);
}

// Hover and press tint the button's image without changing the colour the game reads back.
TEST(UiButton, TintFollowsHoverAndPress) {
    test::UiWorld ui;
    Button* b = UiFactory::CreateButton(*ui.canvas, "Play", "PLAY");
    auto* img = b->GetComponent<Image>();
    // Kept to show later that the states change tint and leave color alone.
    Color authored = img->color;
    ui.Mouse({640, 360});
    EXPECT_EQ(b->CurrentState(), Selectable::State::Highlighted);
    ui.Mouse({640, 360}, +1);
    EXPECT_EQ(b->CurrentState(), Selectable::State::Pressed);
    EXPECT_EQ(img->tint, b->colors.pressedColor);
    EXPECT_EQ(img->color, authored);
    // Switched off while held down: after the next frame the disabled tint wins, although the
    // pointer is still over the button.
    b->interactable = false;
    ui.Mouse({640, 360}, -1);
    EXPECT_EQ(img->tint, b->colors.disabledColor);
}
