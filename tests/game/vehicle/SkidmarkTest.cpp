/*
 * Checks the ring of skid mark sections and the mesh arrays built from it. A streak is made by
 * handing the index that AddSkidMark returns to the next call, with -1 to begin a new one. A mark
 * joined to an earlier section sets the updated flag, and OnLateUpdate uploads the mesh and clears
 * the flag, unless the renderer has only listeners. The tests also cover clamping, the wrap at the
 * ring's end and clearing.
 */
#include <gtest/gtest.h>

#include "engine/EngineComponents.h"
#include "engine/core/World.h"
#include "engine/render/NullRenderer.h"
#include "game/GameComponents.h"
#include "game/vehicle/Skidmark.h"

using namespace Pelotan;
using rl::Vector3;

namespace {

struct MarkRig {
    rl::World world;
    Skidmark* marks = nullptr;
    MarkRig() {
        world.MakeCurrent();
        rl::SceneObject* o = world.CreateObject("Skidmarks");
        marks = o->AddComponent<Skidmark>();
        // Set before the first frame, so that whatever runs in it already finds a material.
        marks->skidmarksMaterial = std::make_shared<rl::Material>("Marks", rl::ShaderKind::UnlitTransparent);
        world.Frame(0);
    }
    const Vector3 up{0, 1, 0};
    // A streak straight along +Z, a mark every `spacing` metres from z0; returns the last index.
    int Streak(int count, float z0 = 0, float spacing = 1.5f, int last = -1) {
        // Each returned index feeds the next call, which is what joins the marks. Streak(2, 100)
        // puts marks at z = 100 and 101.5.
        for (int k = 0; k < count; ++k) last = marks->AddSkidMark({0, 0, z0 + spacing * float(k)}, up, 0.5f, last);
        return last;
    }
};

}  // namespace

TEST(Skidmark, StreaksDrawQuadsBetweenSectionsAtLeastAMetreApart) {
    MarkRig r;
    Skidmark& m = *r.marks;
    const Vector3 up = r.up;
    int first = m.AddSkidMark({0, 0, 0}, up, 0.5f, -1);
    EXPECT_EQ(first, 0);
    EXPECT_FALSE(m.updated) << "the first mark of a streak draws nothing";
    // The refused mark returns the index it was given, so a caller can keep passing the result on
    // without breaking the streak.
    EXPECT_EQ(m.AddSkidMark({0, 0, 0.9f}, up, 0.5f, first), first) << "closer than a metre: no mark, the streak goes on";
    EXPECT_EQ(m.markIndex, 1);

    int second = m.AddSkidMark({0, 0, 2}, up, 0.5f, first);
    EXPECT_EQ(second, 1);
    EXPECT_TRUE(m.updated);
    const MarkSection& a = m.skidmarks[0];
    const MarkSection& b = m.skidmarks[1];
    EXPECT_NEAR(b.Pos.y, Skidmark::GROUND_OFFSET, 1e-6f);
    // Travelling along +Z with the ground's normal up, the left edge lies at -X (left-handed axes).
    EXPECT_NEAR(b.Posl.x, -Skidmark::MARK_WIDTH * 0.5f, 1e-5f);
    EXPECT_NEAR(b.Posr.x, Skidmark::MARK_WIDTH * 0.5f, 1e-5f);
    EXPECT_NEAR(a.Posl.x, b.Posl.x, 1e-6f) << "the streak's first section takes the second's edges";
    EXPECT_NEAR(a.Posl.z, b.Posl.z, 1e-6f) << "computed from the new section's centre";
    EXPECT_EQ(a.Tangent, b.Tangent);
    // 0.5 of 255 is 127.5, cut down to 127.
    EXPECT_EQ(b.Intensity, 127);
    // The quad of section 1: vertices 4..7 from the previous section's edges to its own.
    EXPECT_EQ(m.vertices[4], a.Posl);
    EXPECT_EQ(m.vertices[7], b.Posr);
    EXPECT_EQ(m.colors[4].a, a.Intensity);
    // Section n owns vertices from 4n and indices from 6n, so section 1 fills indices 6 to 11; its
    // two triangles share the edge between vertices 5 and 6.
    const int expected[] = {4, 6, 5, 6, 7, 5};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(m.triangles[size_t(6 + k)], expected[k]);

    m.OnLateUpdate();
    EXPECT_FALSE(m.updated);
    EXPECT_EQ(m.Uploads(), 1u);
    m.OnLateUpdate();
    EXPECT_EQ(m.Uploads(), 1u) << "uploaded only when a mark was added";
}

TEST(Skidmark, MarksWaitUnuploadedWhereNobodyWatches) {
    MarkRig r;
    Skidmark& m = *r.marks;
    r.world.AddService<rl::Renderer>(std::make_unique<rl::NullRenderer>(rl::NullRenderer::Detail::Listeners));
    int last = m.AddSkidMark({0, 0, 0}, r.up, 0.5f, -1);
    m.AddSkidMark({0, 0, 2}, r.up, 0.5f, last);
    // With this renderer the call leaves the flag set, and that flag alone brings the upload
    // later, as no mark is added in between.
    m.OnLateUpdate();
    EXPECT_EQ(m.Uploads(), 0u);
    EXPECT_TRUE(m.updated) << "still to go up";
    r.world.RemoveService<rl::Renderer>();
    r.world.AddService<rl::Renderer>(std::make_unique<rl::NullRenderer>());
    m.OnLateUpdate();
    EXPECT_EQ(m.Uploads(), 1u) << "drawn again: the waiting marks go up";
}

TEST(Skidmark, IntensityIsClampedAndANegativeOneEndsTheStreak) {
    MarkRig r;
    int last = r.marks->AddSkidMark({0, 0, 0}, r.up, 1.7f, -1);
    EXPECT_EQ(r.marks->skidmarks[size_t(last)].Intensity, 255);
    // Five metres on, so the spacing rule is not what refuses it. The returned -1 makes the next
    // mark begin a new streak.
    EXPECT_EQ(r.marks->AddSkidMark({0, 0, 5}, r.up, -0.1f, last), -1);
    EXPECT_EQ(r.marks->markIndex, 1) << "nothing added";
}

TEST(Skidmark, TheRingOverwritesTheOldestAndStreaksCarryOnAcrossTheWrap) {
    MarkRig r;
    Skidmark& m = *r.marks;
    int last = r.Streak(Skidmark::MAX_MARKS);
    EXPECT_EQ(last, Skidmark::MAX_MARKS - 1);
    // markIndex is the slot to be written next, so it is back at 0 once the last slot is filled.
    EXPECT_EQ(m.markIndex, 0);
    // Starts 1.5 m beyond the last mark, so the spacing stays even across the wrap.
    last = r.Streak(2, 1.5f * Skidmark::MAX_MARKS, 1.5f, last);
    EXPECT_EQ(last, 1) << "mark 1025 is section 1";
    EXPECT_EQ(m.skidmarks[0].LastIndex, Skidmark::MAX_MARKS - 1);
    EXPECT_EQ(m.vertices[0], m.skidmarks[Skidmark::MAX_MARKS - 1].Posl) << "the wrapped section draws from the last one";

    // Ten laps' worth of marks (4 km each, a mark every 1.5 m): the arrays never grow.
    for (int lap = 0; lap < 10; ++lap) last = r.Streak(2700, 5000.0f * float(lap + 1), 1.5f, -1);
    // 27000 marks went in, more than 26 times round the 1024 slots.
    EXPECT_EQ(m.skidmarks.size(), size_t(Skidmark::MAX_MARKS));
    EXPECT_EQ(m.vertices.size(), size_t(Skidmark::MAX_MARKS * 4));
    EXPECT_EQ(m.triangles.size(), size_t(Skidmark::MAX_MARKS * 6));
    m.UploadMesh();
    // The upload takes the whole arrays, four vertices and six indices a slot, however many marks
    // a streak has.
    EXPECT_EQ(m.marksMesh->vertices.size(), size_t(Skidmark::MAX_MARKS * 4));
    EXPECT_EQ(m.marksMesh->indices.size(), size_t(Skidmark::MAX_MARKS * 6));
}

TEST(Skidmark, ClearEmptiesTheMeshButKeepsTheRingPosition) {
    MarkRig r;
    Skidmark& m = *r.marks;
    r.Streak(5);
    m.OnLateUpdate();
    ASSERT_FALSE(m.marksMesh->vertices.empty());
    m.ClearSkidmarks();
    EXPECT_TRUE(m.marksMesh->vertices.empty());
    EXPECT_EQ(m.markIndex, 5);
    EXPECT_EQ(m.vertices.size(), size_t(Skidmark::MAX_MARKS * 4));
    // Zeroed vertices all lie at one point, so the old quads have no area when a later upload
    // sends the full arrays again.
    for (const Vector3& v : m.vertices) ASSERT_EQ(v, Vector3{});
    // The next free slot was 5, so the two marks take 5 and 6. The streak begins with -1 and so
    // does not join a cleared section.
    EXPECT_EQ(r.Streak(2, 100), 6) << "marks go on from where the ring was";
}
