/*
 * Checks which object UiTree finds under a point and which graphics UiRenderer turns into a mesh.
 * Both depend on the same things: order in the hierarchy, canvas sorting order, and whether
 * objects and components are active. The tests change one of these at a time and then ask for the
 * top object, the draw order or the vertex count. TopName turns the hit into a name, so that
 * misses and hits compare alike.
 */
#include <gtest/gtest.h>

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiRenderer.h"
#include "engine/ui/UiTree.h"
#include "tests/engine/ui/UiFixture.h"

using namespace rl;

namespace {

// A miss is a null object and becomes "none", so no object in these tests may use that name.
std::string TopName(const World& w, Vector2 p) {
    SceneObject* o = UiTree::RaycastTop(w, p);
    return o ? o->Name() : "none";
}

}  // namespace

// Panel with two overlapping cards (B after A, so on top) and a badge inside A.
TEST(UiHitTest, TopmostVisibleTargetWins) {
    test::UiWorld ui;
    Image* panel = UiFactory::CreateImage(*ui.canvas, "Panel", Color::Gray(), {600, 400});
    test::UiWorld::Place(*panel, {640, 360}, {600, 400});
    Image* a = UiFactory::CreateImage(panel->Object(), "A", Color::Red(), {200, 200});
    Image* b = UiFactory::CreateImage(panel->Object(), "B", Color::Blue(), {200, 200});
    Image* badge = UiFactory::CreateImage(a->Object(), "Badge", Color::Green(), {40, 40});
    a->GetComponent<RectTransform>()->anchoredPosition = {-50, 0};
    b->GetComponent<RectTransform>()->anchoredPosition = {50, 0};
    // The panel spans x 340..940. A is centred at 590 and spans 490..690, B at 690 and spans
    // 590..790, so they share 590..690. The badge covers 570..610, which leaves 560 to A alone.
    // The point onBadge lies exactly on B's left edge and is expected to count as inside B.
    const Vector2 overlap{640, 360}, onlyA{560, 360}, onBadge{590, 360}, panelOnly{400, 200}, outside{10, 10};
    badge->GetComponent<RectTransform>()->anchoredPosition = {0, 0};  // centre of A: (590, 360), under B

    // The steps run in order and their changes stay in force, so moving one alters what later ones
    // should find; an empty change just probes another point. They also separate two kinds of
    // hiding: disabling an image removes that image alone, while deactivating an object takes its
    // children out as well.
    struct Step {
        const char* what;
        std::function<void()> change;
        Vector2 at;
        const char* expected;
    } steps[] = {
        {"later sibling on top", [] {}, overlap, "B"},
        {"only A there", [] {}, onlyA, "A"},
        {"a child over its parent but under the parent's later sibling", [] {}, onBadge, "B"},
        {"the panel behind", [] {}, panelOnly, "Panel"},
        {"nothing", [] {}, outside, "none"},
        {"B hidden", [&] { b->Object().SetActive(false); }, overlap, "A"},
        {"the badge now shows", [] {}, onBadge, "Badge"},
        {"A's image disabled: its child still takes pointers", [&] { a->SetEnabled(false); }, onBadge, "Badge"},
        {"A's image disabled: the panel shows through", [] {}, onlyA, "Panel"},
        {"badge not a pointer target", [&] { badge->raycastTarget = false; }, onBadge, "Panel"},
        {"panel hidden: nothing below it", [&] { panel->Object().SetActive(false); }, onlyA, "none"},
        {"panel shown again, B still hidden", [&] { panel->Object().SetActive(true); }, overlap, "Panel"},
    };
    for (auto& s : steps) {
        s.change();
        EXPECT_EQ(TopName(ui.world, s.at), s.expected) << s.what;
    }
}

TEST(UiHitTest, CanvasesBySortingOrder) {
    test::UiWorld ui;
    // Neither image is placed, so both sit at the default centre, (640, 360), on canvases of equal
    // sorting order.
    SceneObject* overlay = UiFactory::CreateCanvas(ui.world, "Overlay");
    Image* under = UiFactory::CreateImage(*ui.canvas, "Under", Color::Red(), {100, 100});
    Image* over = UiFactory::CreateImage(*overlay, "Over", Color::Blue(), {100, 100});
    (void)under, (void)over;
    EXPECT_EQ(TopName(ui.world, {640, 360}), "Over");  // same order: the later canvas
    // A higher sorting order beats the order of creation.
    ui.canvas->GetComponent<Canvas>()->sortingOrder = 5;
    EXPECT_EQ(TopName(ui.world, {640, 360}), "Under");
    // Disabling the Canvas component is enough to take its image out of the hit test; the object
    // itself stays active.
    ui.canvas->GetComponent<Canvas>()->SetEnabled(false);
    EXPECT_EQ(TopName(ui.world, {640, 360}), "Over");
}

// Hiding a panel hides everything inside it: nothing drawn, nothing hit; showing it brings all back.
TEST(UiHitTest, HiddenPanelHidesItsChildren) {
    test::UiWorld ui;
    Image* panel = UiFactory::CreateImage(*ui.canvas, "Race Panel", UiFactory::kPanelColor, {600, 300});
    UiFactory::CreateButton(panel->Object(), "Pause", "PAUSE");
    UiFactory::CreateText(panel->Object(), "Lap", "LAP 1/3");
    UiMesh shown, hidden;
    UiRenderer::BuildMesh(ui.world, shown);
    // Remembered to compare with the count after the panel is shown again, since the exact number
    // depends on how a button is put together.
    size_t shownGraphics = UiTree::DrawOrder(ui.world).size();
    EXPECT_GE(shownGraphics, 4u);  // panel, button, its label, the lap text
    panel->Object().SetActive(false);
    UiRenderer::BuildMesh(ui.world, hidden);
    // Checked in three places, the draw order, the mesh and the hit test, because hiding has to
    // reach them all.
    EXPECT_TRUE(UiTree::DrawOrder(ui.world).empty());
    EXPECT_TRUE(hidden.Vertices().empty());
    EXPECT_EQ(TopName(ui.world, {640, 360}), "none");
    // The children keep their own flags: they come back with the panel.
    for (Transform* c : panel->GetTransform().Children()) EXPECT_TRUE(c->Object().ActiveSelf());
    panel->Object().SetActive(true);
    EXPECT_EQ(UiTree::DrawOrder(ui.world).size(), shownGraphics);
    // The hit is the button, not the label drawn over it.
    EXPECT_EQ(TopName(ui.world, {640, 360}), "Pause");
}

// A graphic with no opacity anywhere adds no geometry (it would change no pixel); any opacity, by its
// own colour or its tint, keeps it.
TEST(UiMeshBuild, FullyTransparentGraphicsAreLeftOut) {
    struct Case {
        float colorAlpha, tintAlpha;
        bool drawn;
    };
    // The two alphas act as a product: a zero in either one drops the graphic, while a faint 0.02
    // keeps it. A new world for each case leaves nothing over from the last.
    for (const Case& c : {Case{0, 1, false}, Case{1, 0, false}, Case{0.02f, 1, true}, Case{1, 1, true}}) {
        test::UiWorld ui;
        UiFactory::CreateImage(*ui.canvas, "Card", Color::Red(), {100, 100});
        Image* cover = UiFactory::CreateImage(*ui.canvas, "Cover", Color{0, 0, 0, c.colorAlpha}, {1280, 720});
        cover->tint.a = c.tintAlpha;
        UiMesh mesh;
        UiRenderer::BuildMesh(ui.world, mesh);
        // Card gives 4 vertices every time, and Cover adds 4 more when drawn.
        EXPECT_EQ(mesh.Vertices().size(), c.drawn ? 8u : 4u) << c.colorAlpha << " x " << c.tintAlpha;
    }
}
