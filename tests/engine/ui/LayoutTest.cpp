/*
 * Checks the arithmetic that turns anchors, pivots and canvas scale into rectangles. The first
 * test works at scale 1 with a fixed parent, the second asks CanvasScaler for its factor directly,
 * and the third puts the two together by resizing the window and reading rectangles in screen
 * pixels. Expected values are worked out by hand, with y growing upwards from the bottom-left
 * corner.
 */
#include <gtest/gtest.h>

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "tests/engine/ui/UiFixture.h"

using namespace rl;

namespace {

// Allows a thousandth of a unit for float rounding.
void ExpectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 1e-3);
    EXPECT_NEAR(r.y, y, 1e-3);
    EXPECT_NEAR(r.width, w, 1e-3);
    EXPECT_NEAR(r.height, h, 1e-3);
}

}  // namespace

// A 400 x 200 parent with its bottom-left corner at (100, 50); children placed by anchors, pivot,
// size delta and anchored position.
TEST(RectTransformLayout, AnchorsPivotSizeAndPosition) {
    test::UiWorld ui;
    Image* parent = UiFactory::CreateImage(*ui.canvas, "Parent", Color::White(), {400, 200});
    parent->GetComponent<RectTransform>()->Place({0, 0}, {0, 0}, {100, 50}, {400, 200});
    // The size is the anchor span times the parent's size plus sizeDelta, and the pivot lands at
    // the anchor plus the position. Stretched: 400 - 20 = 380 wide, starting at 110. Top-right:
    // the anchor is (500, 250), the pivot (495, 245), and taking off 60 x 30 gives (435, 215).
    // Offset point: x = 100 + 0.25 x 400 + 3 = 203 and y = 50 + 0.75 x 200 - 4 = 196.
    struct Case {
        const char* what;
        Vector2 anchorMin, anchorMax, pivot, sizeDelta, position;
        Rect expected;
    } cases[] = {
        {"centred box", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {50, 20}, {0, 0}, {275, 140, 50, 20}},
        {"stretched with 10 inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -20}, {0, 0}, {110, 60, 380, 180}},
        {"top-right corner, pivot top-right", {1, 1}, {1, 1}, {1, 1}, {60, 30}, {-5, -5}, {435, 215, 60, 30}},
        {"bottom strip", {0, 0}, {1, 0}, {0.5f, 0}, {0, 40}, {0, 10}, {100, 60, 400, 40}},
        {"left half, pivot left", {0, 0}, {0.5f, 1}, {0, 0.5f}, {0, 0}, {0, 0}, {100, 50, 200, 200}},
        {"offset point", {0.25f, 0.75f}, {0.25f, 0.75f}, {0, 0}, {10, 10}, {3, -4}, {203, 196, 10, 10}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject* child = UiFactory::CreateElement(parent->Object(), c.what);
        auto* rt = child->GetComponent<RectTransform>();
        rt->anchorMin = c.anchorMin, rt->anchorMax = c.anchorMax, rt->pivot = c.pivot;
        rt->sizeDelta = c.sizeDelta, rt->anchoredPosition = c.position;
        ExpectRect(rt->CanvasRect(), c.expected.x, c.expected.y, c.expected.width, c.expected.height);
        Rect local = rt->LocalRect();
        // The local rectangle is measured from the pivot: with pivot x at 1 and a width of 60 it
        // starts at -60.
        EXPECT_NEAR(local.x, -c.pivot.x * c.expected.width, 1e-3);
        Vector2 pivotOnScreen{c.expected.x + c.pivot.x * c.expected.width, c.expected.y + c.pivot.y * c.expected.height};
        // A point 7 right of and 3 above the pivot must come back as (7, 3), whatever the anchors
        // are.
        EXPECT_EQ(rt->ScreenPointToLocalPoint(pivotOnScreen + Vector2{7, 3}), Vector2(7, 3));
    }
}

TEST(CanvasScaling, ReferenceResolutionAcrossScreens) {
    CanvasScaler s;
    // Each factor comes from two ratios, width / 1280 and height / 720. For 720 x 1280 they are
    // 0.5625 and 1.7778: Expand takes the smaller, Shrink the larger. For 2560 x 720 they are 2
    // and 1: match 0 takes the width, 1 the height, and 0.5 the geometric mean, the square root of
    // 2.
    struct Case {
        ScreenMatchMode mode;
        float match;
        int w, h;
        float scale;
    } cases[] = {
        {ScreenMatchMode::Expand, 0, 1280, 720, 1},     {ScreenMatchMode::Expand, 0, 2560, 1440, 2},
        {ScreenMatchMode::Expand, 0, 720, 1280, 0.5625f}, {ScreenMatchMode::Shrink, 0, 720, 1280, 1.7777778f},
        {ScreenMatchMode::MatchWidthOrHeight, 0, 2560, 720, 2}, {ScreenMatchMode::MatchWidthOrHeight, 1, 2560, 720, 1},
        {ScreenMatchMode::MatchWidthOrHeight, 0.5f, 2560, 720, 1.4142135f},
    };
    // The scale mode is not set until after this loop, so these cases also rely on the scaler's
    // defaults.
    for (auto& c : cases) {
        s.screenMatchMode = c.mode;
        s.matchWidthOrHeight = c.match;
        EXPECT_NEAR(s.ComputeScaleFactor(c.w, c.h), c.scale, 1e-5) << c.w << "x" << c.h;
    }
    s.uiScaleMode = UiScaleMode::ScaleWithScreenSize;
    // A reference width of zero would otherwise mean dividing by zero.
    s.referenceResolution = {0, 720};
    EXPECT_EQ(s.ComputeScaleFactor(1280, 720), 1.0f);  // a broken reference falls back to pixels
}

// A corner badge and a full-width bar keep their places and proportions as the window changes.
TEST(CanvasScaling, LayoutFollowsTheWindow) {
    test::UiWorld ui;
    Image* badge = UiFactory::CreateImage(*ui.canvas, "Badge", Color::White(), {200, 80});
    // Anchor and pivot both at the top-right corner, so the offset of -20 is the margin to the
    // window's edges.
    badge->GetComponent<RectTransform>()->Place({1, 1}, {1, 1}, {-20, -20}, {200, 80});
    Image* bar = UiFactory::CreateImage(*ui.canvas, "Bar", Color::White(), {0, 0});
    bar->GetComponent<RectTransform>()->Stretch(0, 680, 0, 0);  // the top strip
    struct Case {
        int w, h;
        float scale;
    } sizes[] = {{1280, 720, 1}, {2560, 1440, 2}, {720, 1280, 0.5625f}, {1920, 1080, 1.5f}};
    for (auto& s : sizes) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        // No frame is run after the resize, so the rectangles have to follow the new size as soon
        // as they are read.
        Screen::SetSize(s.w, s.h);
        Rect r = badge->GetComponent<RectTransform>()->ScreenRect();
        // The margin is in canvas units and scales with them: at 720 x 1280 it is 20 x 0.5625 =
        // 11.25 pixels, which puts the right edge at 708.75.
        EXPECT_NEAR(r.XMax(), float(s.w) - 20 * s.scale, 1e-2);
        EXPECT_NEAR(r.YMax(), float(s.h) - 20 * s.scale, 1e-2);
        EXPECT_NEAR(r.width, 200 * s.scale, 1e-2);
        Rect b = bar->GetComponent<RectTransform>()->ScreenRect();
        // The bar follows the window's real width, not the reference width times the scale.
        EXPECT_NEAR(b.width, float(s.w), 1e-2);
        EXPECT_NEAR(b.YMax(), float(s.h), 1e-2);
    }
}
