/*
 * Checks the geometry built for a text component: where it lies around its object, how large it is
 * and when it is rebuilt. The tests write the component's public fields directly and then call
 * GetMesh, which has to notice the change by itself, since no update call comes between. The font
 * test works on atlases alone, without a world.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/render/FontAtlas.h"
#include "engine/render/TextMesh.h"
#include "tests/support/LogCapture.h"

namespace rl {
namespace {

struct TextFixture : ::testing::Test {
    World world;
    TextMesh* text = nullptr;
    void SetUp() override {
        text = world.CreateObject("Tag")->AddComponent<TextMesh>();
        text->text = "Rider 7";
        text->fontSize = 10;
        text->characterSize = 1;
    }
};

TEST_F(TextFixture, AnchorsPlaceTheBlockAroundTheObject) {
    struct Case {
        TextAnchor anchor;
        float cx, cy;  // sign of the block centre relative to the object (0: centred)
    } cases[] = {{TextAnchor::UpperLeft, 1, -1}, {TextAnchor::MiddleCenter, 0, 0}, {TextAnchor::LowerRight, -1, 1}};
    for (auto& c : cases) {
        text->anchor = c.anchor;
        Bounds b = text->GetMesh().LocalBounds();
        // The block need not be centred to the last digit, so anything within 0.08 counts as
        // centred: 0.05 gives 0, 0.3 gives 1 and -0.3 gives -1.
        auto sign = [](float v) { return std::abs(v) < 0.08f ? 0.0f : (v > 0 ? 1.0f : -1.0f); };
        EXPECT_EQ(sign(b.center.x), c.cx) << EnumToString(c.anchor) << " x " << b.center.x;
        EXPECT_EQ(sign(b.center.y), c.cy) << EnumToString(c.anchor) << " y " << b.center.y;
    }
}

TEST_F(TextFixture, SizeFollowsFontSizeTimesCharacterSizeAndLinesStack) {
    float oneLine = text->GetMesh().LocalBounds().Size().y;
    EXPECT_GT(oneLine, 0.4f);
    EXPECT_LT(oneLine, 1.0f) << "a 10 x 1 line is about a metre tall, glyphs a little less";
    text->characterSize = 2;
    EXPECT_NEAR(text->GetMesh().LocalBounds().Size().y, oneLine * 2, 1e-3);
    text->characterSize = 1;
    text->text = "Rider 7\nRider 8";
    EXPECT_GT(text->GetMesh().LocalBounds().Size().y, oneLine * 1.8f);
    // Six indices make the two triangles of a quad. Each line shows five letters and a digit, so
    // two lines give 12.
    size_t quads = text->GetMesh().indices.size() / 6;
    EXPECT_EQ(quads, 12u) << "one quad per visible glyph, spaces and line breaks take none";
    // Each glyph faces -Z like a quad: clockwise seen from there.
    Mesh& m = text->GetMesh();
    Vector3 a = m.vertices[m.indices[0]], b = m.vertices[m.indices[1]], c = m.vertices[m.indices[2]];
    // For corners (0,0), (0,1), (1,1) the z of the product is 0 * 1 - 1 * 1 = -1, so a negative z
    // means clockwise seen from -Z.
    EXPECT_LT(Vector3::Cross(b - a, c - a).z, 0);
}

TEST_F(TextFixture, MeshIsRebuiltOnlyWhenSomethingChanged) {
    uint64_t v = text->GetMesh().Version();
    EXPECT_EQ(text->GetMesh().Version(), v);
    text->color = Color::Red();
    EXPECT_GT(text->GetMesh().Version(), v);
    EXPECT_EQ(text->GetMesh().colors[0], Color::Red());
}

TEST(FontAtlas, MissingFontIsLoggedAndReadsAsNone) {
    test::LogCapture log;
    EXPECT_EQ(FontAtlas::Load("/nonexistent/font.ttf", 32), nullptr);
    EXPECT_TRUE(log.ContainsExactly("Font \"/nonexistent/font.ttf\" could not be read; text will not be drawn"));
    auto font = FontAtlas::Default(32);
    ASSERT_TRUE(font);
    EXPECT_GT(font->MeasureWidth("WW"), font->MeasureWidth("ii"));
    // Malformed UTF-8 and characters beyond Latin-1 draw as '?', never past the glyph table.
    std::vector<GlyphQuad> q;
    // The two stray bytes and the three-byte euro sign give one quad each and the space gives
    // none, hence 3.
    font->Layout("\xff\xfe \xe2\x82\xac", q);
    EXPECT_EQ(q.size(), 3u);
}

}  // namespace
}  // namespace rl
