/*
 * Feeds a caster tracker a run of frame numbers and checks which draw items it sorts as still and
 * which as moving. Each Split call refills both lists with pointers into the caller's vector, so
 * that vector must stay in place while the lists are read. Frame numbers here never go back, but
 * one may repeat, as for a second camera. Signature is tested apart, since it is static and needs
 * no tracker.
 */
#include "engine/render/StillCasters.h"

#include <gtest/gtest.h>

namespace rl {
namespace {

// Draw items stand in for casters; only their identity (owner, mesh, part) and pose matter.
DrawItem Item(uintptr_t owner, Vector3 at, int chunk = -1) {
    DrawItem d;
    // The pointers are made-up numbers with no object behind them, so they may be compared but not
    // dereferenced. Owner 1 gets mesh 0x10 and owner 2 gets 0x20; items of one owner share a mesh,
    // and only the chunk tells them apart.
    d.owner = reinterpret_cast<Drawable*>(owner);
    d.mesh = reinterpret_cast<Mesh*>(owner * 16);
    d.chunk = chunk;
    d.model = Matrix4x4::Translate(at);
    return d;
}

TEST(StillCasters, CastersCountAsStillOnlyAfterHoldingTheirPoseLongEnough) {
    StillCasters tracker;
    std::vector<const DrawItem*> still, moving;
    std::vector<DrawItem> casters = {Item(1, {0, 0, 0}), Item(2, {5, 0, 0}), Item(1, {0, 0, 0}, 3)};
    const uint64_t n = StillCasters::kStillFrames;
    for (uint64_t f = 1; f <= n; ++f) {
        casters[1].model = Matrix4x4::Translate({5, 0, float(f)});  // a bike riding on
        tracker.Split(casters, f, still, moving);
        EXPECT_TRUE(still.empty()) << "frame " << f;
        EXPECT_EQ(moving.size(), 3u);
    }
    // First seen at frame 1, a caster that holds its pose turns still at frame n + 1, when n
    // frames have passed.
    tracker.Split(casters, n + 1, still, moving);
    ASSERT_EQ(still.size(), 2u);
    EXPECT_EQ(still[0], &casters[0]);
    EXPECT_EQ(still[1], &casters[2]) << "each chunk of a mesh is a caster of its own";
    ASSERT_EQ(moving.size(), 1u);
    EXPECT_EQ(moving[0], &casters[1]);
    // A second camera in the same frame hears the same.
    tracker.Split(casters, n + 1, still, moving);
    EXPECT_EQ(still.size(), 2u);
    // One that moves starts its wait again; the bike, stopped since frame n, joins the still ones
    // once it has waited.
    casters[0].model = Matrix4x4::Translate({0, 1, 0});
    for (uint64_t f = n + 2; f < 2 * n + 2; ++f) {
        tracker.Split(casters, f, still, moving);
        ASSERT_FALSE(moving.empty());
        EXPECT_EQ(moving[0], &casters[0]) << "frame " << f;
        // The bike last moved at frame n, so it turns still at 2n; the first caster moved at n + 2
        // and must wait until 2n + 2.
        EXPECT_EQ(moving.size(), f < 2 * n ? 2u : 1u) << "frame " << f;
    }
    tracker.Split(casters, 2 * n + 2, still, moving);
    EXPECT_EQ(still.size(), 3u);
    EXPECT_TRUE(moving.empty());
}

TEST(StillCasters, SignatureChangesWithTheSetThePosesAndTheProjection) {
    std::vector<DrawItem> a = {Item(1, {0, 0, 0}), Item(2, {3, 0, 0})};
    auto list = [](const std::vector<DrawItem>& v) {
        std::vector<const DrawItem*> out;
        for (const DrawItem& d : v) out.push_back(&d);
        return out;
    };
    const Matrix4x4 light = Matrix4x4::Ortho(-40, 40, -40, 40, 0, 240);
    const uint64_t base = StillCasters::Signature(list(a), light);
    // The copy lives at other addresses, so an equal result shows that the signature depends on
    // what the items hold, not on where they are.
    std::vector<DrawItem> same = a;
    EXPECT_EQ(StillCasters::Signature(list(same), light), base) << "same casters, same image";
    std::vector<DrawItem> fewer = {a[0]};
    std::vector<DrawItem> moved = a;
    moved[1].model = Matrix4x4::Translate({3, 0, 0.5f});
    std::vector<DrawItem> other = a;
    other[1].chunk = 4;
    EXPECT_NE(StillCasters::Signature(list(fewer), light), base);
    EXPECT_NE(StillCasters::Signature(list(moved), light), base);
    EXPECT_NE(StillCasters::Signature(list(other), light), base);
    EXPECT_NE(StillCasters::Signature(list(a), Matrix4x4::Translate({5, 0, 0}) * light), base);
}

TEST(StillCasters, CastersNotSeenForAWhileAreForgotten) {
    StillCasters tracker;
    std::vector<const DrawItem*> still, moving;
    std::vector<DrawItem> both = {Item(1, {0, 0, 0}), Item(2, {1, 0, 0})}, one = {both[0]};
    tracker.Split(both, 1, still, moving);
    EXPECT_EQ(tracker.Tracked(), 2u);
    // The gap is twice the forget limit, so the test does not depend on the exact frame at which
    // an entry is dropped.
    for (uint64_t f = 2; f < 2 + 2 * StillCasters::kForgetFrames; ++f) tracker.Split(one, f, still, moving);
    EXPECT_EQ(tracker.Tracked(), 1u);
    // Back in view, it waits afresh before it counts as still.
    tracker.Split(both, 2 + 2 * StillCasters::kForgetFrames, still, moving);
    EXPECT_EQ(moving.size(), 1u);
    EXPECT_EQ(moving[0]->owner, both[1].owner);
}

}  // namespace
}  // namespace rl
