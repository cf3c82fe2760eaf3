/*
 * Checks the geometry that Image and Text build, by measuring it instead of comparing pictures.
 * BoundsOf and Area reduce the vertices and triangles of a UiGeometry to an extent and a covered
 * area, which the tests compare with rectangles worked out by hand or taken from RectTransform.
 * The cases cover partly filled images, best-fit and wrapped text, missing sprites, reuse of
 * laid-out quads and fonts prepared early. Tests that depend on glyph sizes skip themselves where
 * the reference font is absent.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/render/FontAtlas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"
#include "tests/support/LogCapture.h"

using namespace rl;

namespace {

// Starts inside out, so the first vertex sets all four sides. With no vertices it stays that way,
// with x0 greater than x1.
struct Bounds2 {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
};

Bounds2 BoundsOf(const UiGeometry& g) {
    Bounds2 b;
    for (auto& v : g.vertices) {
        b.x0 = std::min(b.x0, v.x), b.y0 = std::min(b.y0, v.y);
        b.x1 = std::max(b.x1, v.x), b.y1 = std::max(b.y1, v.y);
    }
    return b;
}

// Adds half the absolute cross product of each triangle's edges, so winding does not matter.
// Overlapping triangles count twice, which makes a doubled surface show up as too large an area.
float Area(const UiGeometry& g) {
    double a = 0;
    for (size_t i = 0; i + 2 < g.indices.size(); i += 3) {
        const UiVertex &p = g.vertices[g.indices[i]], &q = g.vertices[g.indices[i + 1]], &r = g.vertices[g.indices[i + 2]];
        a += std::abs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) * 0.5;
    }
    return float(a);
}

}  // namespace

TEST(UiImageFill, AmountCutsTheBar) {
    test::UiWorld ui;
    Image* bar = UiFactory::CreateImage(*ui.canvas, "Bar", Color::Green(), {400, 40});
    test::UiWorld::Place(*bar, {640, 360}, {400, 40});  // x 440..840
    bar->type = ImageType::Filled;
    // Expected extents come from the bar's 440..840 by 340..380. Horizontal origin 0 keeps the
    // left part and origin 1 the right: 0.25 of 400 is 100, so x runs 740..840 and the area is 100
    // x 40 = 4000. Vertical origin 0 keeps the part with the lower y.
    struct Case {
        FillMethod method;
        int origin;
        float amount;
        float x0, x1, y0, y1, area;
    } cases[] = {
        {FillMethod::Horizontal, 0, 0.5f, 440, 640, 340, 380, 8000},
        {FillMethod::Horizontal, 1, 0.25f, 740, 840, 340, 380, 4000},
        {FillMethod::Vertical, 0, 0.5f, 440, 840, 340, 360, 8000},
        {FillMethod::Horizontal, 0, 1.5f, 440, 840, 340, 380, 16000},  // clamped
        {FillMethod::Radial360, 0, 0.5f, 440, 640, 340, 380, 8000},    // clockwise from the bottom: the left half
        {FillMethod::Radial360, 0, 1.0f, 440, 840, 340, 380, 16000},
    };
    // Shared by all the builds below, so the expected areas also require Build to replace the old
    // contents, not add to them.
    UiGeometry g;
    for (auto& c : cases) {
        // Method and origin packed into one number for the failure message: the tens give the
        // method, the last digit the origin.
        SCOPED_TRACE(int(c.method) * 10 + c.origin);
        bar->fillMethod = c.method;
        bar->fillOrigin = c.origin;
        bar->fillAmount = c.amount;
        bar->Build(g);
        Bounds2 b = BoundsOf(g);
        EXPECT_NEAR(b.x0, c.x0, 0.01);
        EXPECT_NEAR(b.x1, c.x1, 0.01);
        EXPECT_NEAR(b.y0, c.y0, 0.01);
        EXPECT_NEAR(b.y1, c.y1, 0.01);
        // The extent alone would miss a hole or a wrong radial cut inside the same box; the area
        // catches those.
        EXPECT_NEAR(Area(g), c.area, 1);
    }
    bar->fillMethod = FillMethod::Radial360;
    bar->fillAmount = 0.125f;  // 45 degrees clockwise from straight down: a wedge onto the bottom edge
    bar->Build(g);
    // The centre is 20 above the bottom edge, and at 45 degrees the wedge reaches 20 along it: a
    // triangle of 20 x 20 / 2 = 200.
    EXPECT_NEAR(Area(g), 20 * 20 * 0.5f, 1);
    // An empty bar has no vertices at all, not quads of zero size.
    bar->fillAmount = 0;
    bar->Build(g);
    EXPECT_TRUE(g.vertices.empty());
}

// A best-fit label stays inside its rectangle on a laptop, a large monitor and a portrait phone,
// and its glyphs grow with the screen.
TEST(UiText, FitsItsRectangleAtThreeWindowSizes) {
    if (!TextLayout::Reference()) GTEST_SKIP() << "DejaVu Sans is not installed (fonts-dejavu-core)";
    test::UiWorld ui;
    Text* t = UiFactory::CreateText(*ui.canvas, "Message", "RACE COMPLETED - new best lap 01:15:45", 40,
                                    TextAnchor::MiddleCenter, {420, 90});
    // Hangs from the middle of the top edge: anchor and pivot are both at the top, 40 units down.
    t->GetComponent<RectTransform>()->Place({0.5f, 1}, {0.5f, 1}, {0, -40}, {420, 90});
    t->resizeTextForBestFit = true;
    t->resizeTextMinSize = 10;
    t->resizeTextMaxSize = 60;
    // The outline draws beyond the glyphs' own edges, which is why the bounds below are given some
    // slack.
    t->Object().AddComponent<Outline>();
    Text* wrapped = UiFactory::CreateText(*ui.canvas, "Help", "Tilt the phone to steer. Hold the right pedal to accelerate, the left one to brake.",
                                          22, TextAnchor::UpperLeft, {260, 120});
    wrapped->verticalOverflow = VerticalWrapMode::Truncate;
    float firstHeight = 0;
    // 1280 x 720 has to stay first, because the 2560 pass compares with the height measured there.
    // Only the first element spells out std::pair; the others take their type from it.
    for (auto [w, h] : {std::pair{1280, 720}, {2560, 1440}, {720, 1280}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        Screen::SetSize(w, h);
        for (Text* text : {t, wrapped}) {
            UiGeometry g;
            text->Build(g);
            ASSERT_FALSE(g.vertices.empty());
            Rect r = text->GetComponent<RectTransform>()->ScreenRect();
            // Grows with the canvas scale: at scale 2, for 2560 x 1440, it is 1.5 x 2 + 1 = 4
            // pixels.
            float slack = 1.5f * text->GetComponent<RectTransform>()->ScaleFactor() + 1;  // outline offsets
            Bounds2 b = BoundsOf(g);
            EXPECT_GE(b.x0, r.x - slack);
            EXPECT_LE(b.x1, r.XMax() + slack);
            EXPECT_GE(b.y0, r.y - slack);
            EXPECT_LE(b.y1, r.YMax() + slack);
            EXPECT_TRUE(text->ComputeLayout().fits);
        }
        Bounds2 b;
        UiGeometry g;
        t->Build(g);
        b = BoundsOf(g);
        if (w == 1280) firstHeight = b.y1 - b.y0;
        if (w == 2560) {
            // Both sides of the window double, so the text height should too, give or take
            // rounding to whole font sizes or pixels.
            EXPECT_NEAR(b.y1 - b.y0, 2 * firstHeight, 4);
        }
        // Strictly between the limits of 10 and 60, so the rectangle decided the size and not one
        // of the limits.
        EXPECT_GT(t->EffectiveFontSize(), 10);
        EXPECT_LT(t->EffectiveFontSize(), 60);  // shrunk to fit
    }
    // Read after the loop, so this is the layout for the portrait window, the last size set.
    EXPECT_GT(wrapped->ComputeLayout().lines.size(), 2u);
}

TEST(UiText, LayoutBreaksAndAligns) {
    if (!TextLayout::Reference()) GTEST_SKIP() << "DejaVu Sans is not installed (fonts-dejavu-core)";
    // The box is as wide as "one two" plus half a pixel, so "three" must move down; the newline
    // then forces "four" onto its own line.
    auto r = TextLayout::Layout("one two three\nfour", 20, {TextLayout::Measure("one two", 20) + 0.5f, 1000}, true);
    ASSERT_EQ(r.lines.size(), 3u);
    EXPECT_EQ(r.lines[0].text, "one two");
    EXPECT_EQ(r.lines[1].text, "three");
    EXPECT_EQ(r.lines[2].text, "four");
    // A single word wider than the box is split inside the word. The extra 0.01 allows for float
    // rounding.
    auto longWord = TextLayout::Layout("Supercalifragilistic", 20, {60, 1000}, true);
    EXPECT_GT(longWord.lines.size(), 2u);
    for (auto& l : longWord.lines) EXPECT_LE(l.width, 60.01f);
    // Without wrapping the line stays whole, and the overflow is reported through fits.
    auto noWrap = TextLayout::Layout("a long line that does not fit", 20, {50, 100}, false);
    EXPECT_EQ(noWrap.lines.size(), 1u);
    EXPECT_FALSE(noWrap.fits);
    // The result can therefore be a size that does not fit; a caller cannot take it as proof that
    // the text does.
    EXPECT_EQ(TextLayout::BestFit("WIDE WIDE WIDE", {10, 5}, true, 1, 8, 30), 8);  // nothing fits: the minimum
    // Right alignment puts the last glyph at the right edge.
    test::UiWorld ui;
    Text* t = UiFactory::CreateText(*ui.canvas, "Speed", "123", 30, TextAnchor::MiddleRight, {300, 50});
    UiGeometry g;
    t->Build(g);
    Rect rect = t->GetComponent<RectTransform>()->ScreenRect();
    EXPECT_NEAR(BoundsOf(g).x1, rect.XMax(), 4);
    // The left edge lies past the middle too, so the whole text has moved right, not just its last
    // glyph.
    EXPECT_GT(BoundsOf(g).x0, rect.Center().x);
}

TEST(UiImage, MissingSpriteIsReportedOnceAndDrawnAsColour) {
    test::LogCapture log;
    test::UiWorld ui;
    Image* img = UiFactory::CreateImage(*ui.canvas, "Logo", Color::Red(), {64, 64});
    img->sprite.path = "Textures/no_such_logo.png";
    UiGeometry g;
    img->Build(g);
    // The second build checks two things: the message is not logged again, and the geometry is
    // still one quad of 4 vertices, not two.
    img->Build(g);
    EXPECT_EQ(g.texture, nullptr);
    EXPECT_EQ(g.vertices.size(), 4u);
    EXPECT_EQ(log.Count("UI image \"Textures/no_such_logo.png\" could not be loaded; drawn as plain colour"), 1u);
}

// A text keeps its laid-out quads between frames; after any change it must draw what a new text
// with the same settings draws.
TEST(UiText, KeptQuadsFollowEveryChange) {
    if (!TextLayout::Reference()) GTEST_SKIP() << "DejaVu Sans is not installed (fonts-dejavu-core)";
    test::UiWorld ui;
    Text* kept = UiFactory::CreateText(*ui.canvas, "Lap", "Lap 1/3", 30, TextAnchor::UpperLeft, {300, 60});
    auto drawn = [](const Text& t) {
        UiGeometry g;
        t.Build(g);
        return g;
    };
    // Compares exactly, with no tolerance: quads that are kept or laid out again from equal
    // settings must match in position, texture coordinates, colour, indices and texture.
    auto same = [](const UiGeometry& a, const UiGeometry& b) {
        if (a.vertices.size() != b.vertices.size() || a.indices != b.indices || a.texture != b.texture) return false;
        for (size_t i = 0; i < a.vertices.size(); ++i) {
            const UiVertex &p = a.vertices[i], &q = b.vertices[i];
            if (p.x != q.x || p.y != q.y || p.u != q.u || p.v != q.v || p.r != q.r || p.g != q.g || p.b != q.b || p.a != q.a) return false;
        }
        return true;
    };
    const UiGeometry first = drawn(*kept);
    ASSERT_FALSE(first.vertices.empty());
    EXPECT_TRUE(same(drawn(*kept), first));  // unchanged: the same quads again
    // The changes pile up on the same text, so their order matters: best fit, for example, works
    // in the narrow 70 x 200 box set just before it. A change that did not alter the drawing on
    // top of the earlier ones would fail the test. The last one touches no field of the text, only
    // the window.
    const std::vector<std::pair<const char*, std::function<void(Text&)>>> changes = {
        {"text", [](Text& t) { t.text = "Lap 2/3"; }},
        {"colour", [](Text& t) { t.color = {1, 0.2f, 0.1f, 0.5f}; }},
        {"tint", [](Text& t) { t.tint = {0.5f, 0.5f, 0.5f, 1}; }},
        {"size", [](Text& t) { t.fontSize = 44; }},
        {"alignment", [](Text& t) { t.alignment = TextAnchor::LowerRight; }},
        {"moved", [](Text& t) { test::UiWorld::Place(t, {400, 300}, {300, 60}); }},
        {"narrower, wrapping", [](Text& t) { test::UiWorld::Place(t, {400, 300}, {70, 200}); }},
        {"best fit", [](Text& t) { t.resizeTextForBestFit = true, t.resizeTextMaxSize = 60; }},
        {"line spacing", [](Text& t) { t.lineSpacing = 1.6f; }},
        {"window size", [](Text&) { Screen::SetSize(1920, 1080); }},
    };
    for (size_t c = 0; c < changes.size(); ++c) {
        SCOPED_TRACE(changes[c].first);
        // Drawing here makes sure quads for the old settings are held when the change comes.
        const UiGeometry before = drawn(*kept);
        changes[c].second(*kept);
        // A text never drawn before, with every change so far.
        Text* twin = UiFactory::CreateText(*ui.canvas, "Twin", "Lap 1/3", 30, TextAnchor::UpperLeft, {300, 60});
        // Replays changes 0 to c, so the twin ends with the same settings as the kept text but has
        // no earlier quads to reuse.
        for (size_t k = 0; k <= c; ++k) changes[k].second(*twin);
        const UiGeometry after = drawn(*kept);
        // Both checks are needed: the first shows that the change had an effect, the second that
        // the effect is the right one.
        EXPECT_FALSE(same(after, before));
        EXPECT_TRUE(same(after, drawn(*twin)));
        // Removed at once, so twins do not gather on the canvas over the ten rounds.
        ui.world.DestroyImmediate(&twin->Object());
    }
}

// Glyphs are baked ahead for a text that is empty and hidden until later: the atlas prepared is
// the one it is then drawn with, at small and large sizes (the largest bake is clamped).
TEST(UiText, PreparedFontIsTheOneDrawnLater) {
    if (!TextLayout::Reference()) GTEST_SKIP() << "DejaVu Sans is not installed (fonts-dejavu-core)";
    test::UiWorld ui;
    for (int size : {18, 160}) {
        SCOPED_TRACE(size);
        Text* t = UiFactory::CreateText(*ui.canvas, "Countdown", "", size, TextAnchor::MiddleCenter, {600, 200});
        // PrepareFont is called while the object is inactive and the text empty, so it cannot go
        // by the characters to be drawn.
        t->Object().SetActive(false);
        // Holding the pointer keeps this atlas alive until the comparison below.
        std::shared_ptr<FontAtlas> prepared = t->PrepareFont();
        ASSERT_TRUE(prepared);
        t->Object().SetActive(true);
        t->text = "GO!";
        UiGeometry g;
        t->Build(g);
        ASSERT_FALSE(g.vertices.empty());
        // Compares texture pointers: an equal-looking atlas baked a second time would fail.
        EXPECT_EQ(g.texture, prepared->Atlas());
    }
}
