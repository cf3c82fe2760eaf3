/*
 * Checks how renderers share materials and how a material's properties depend on its shader. The
 * fixture gives each renderer it makes one common material, so the tests can show that asking a
 * renderer for its own material swaps in a private copy and leaves the others alone. The remaining
 * tests build materials directly and check which properties exist, what a clone carries over and
 * how transparency affects the queue.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PrimitiveMeshes.h"

namespace rl {
namespace {

struct RendererFixture : ::testing::Test {
    World world;
    std::shared_ptr<Material> shared = std::make_shared<Material>("Paint", ShaderKind::Lit);
    MeshRenderer* Make(const char* name) {
        auto* r = world.CreateObject(name)->AddComponent<MeshRenderer>();
        r->mesh = PrimitiveMeshes::Cube();
        // All renderers made here point at the same material object, so a change that leaked out
        // of one would show in the others.
        r->sharedMaterials = {shared};
        return r;
    }
};

TEST_F(RendererFixture, PerObjectMaterialIsMadeOnceAndLeavesTheSharedOneAlone) {
    MeshRenderer* a = Make("A");
    MeshRenderer* b = Make("B");
    Material* mine = a->GetMaterial();
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->name, "Paint (Instance)");
    EXPECT_EQ(a->GetMaterial(), mine) << "second access returns the same instance";
    mine->SetColor({1, 0, 0, 0.5f});
    EXPECT_EQ(shared->GetColor(), Color::White());
    EXPECT_EQ(b->SharedMaterial(), shared);
    // The copy takes the shared material's place in this renderer, so later reads through
    // SharedMaterial see the copy as well.
    EXPECT_EQ(a->SharedMaterial().get(), mine);
    // Handing back a shared material makes the next access copy again.
    a->SetSharedMaterial(shared);
    EXPECT_NE(a->GetMaterial(), mine);
    EXPECT_EQ(a->GetMaterial()->name, "Paint (Instance)");
}

TEST_F(RendererFixture, GetMaterialWithoutMaterialIsNull) {
    MeshRenderer* r = Make("Bare");
    r->sharedMaterials.clear();
    EXPECT_EQ(r->GetMaterial(), nullptr);
    // A list holding an empty slot is a different case from an empty list, and both must give
    // null.
    r->sharedMaterials = {nullptr};
    EXPECT_EQ(r->GetMaterial(), nullptr);
}

TEST(Material, DeclaredPropertiesFollowTheShader) {
    struct Case {
        ShaderKind shader;
        const char* property;
        bool has;
    } cases[] = {
        {ShaderKind::Reflective, "_ReflectionTex", true}, {ShaderKind::Lit, "_ReflectionTex", false},
        {ShaderKind::Unlit, "_Progress", true},           {ShaderKind::Lit, "_Progress", false},
        {ShaderKind::Sky, "_SkyTint", true},              {ShaderKind::Particles, "_Color", true},
    };
    for (auto& c : cases) {
        Material m("M", c.shader);
        EXPECT_EQ(m.HasProperty(c.property), c.has) << EnumToString(c.shader) << " " << c.property;
    }
    Material unlit("Bar", ShaderKind::Unlit);
    EXPECT_FLOAT_EQ(unlit.GetFloat("_Progress"), 1.0f) << "a bar gauge starts full";
    // Setting a name adds it to this one material, so HasProperty answers for the instance as well
    // as for its shader.
    unlit.SetFloat("_Custom", 2);
    EXPECT_TRUE(unlit.HasProperty("_Custom"));
}

TEST(Material, CloneCopiesEveryPropertyAndTransparencyFollowsTheShader) {
    Material m("Ghost", ShaderKind::LitTransparent);
    m.SetColor({0.2f, 0.3f, 0.4f, 0.25f});
    m.SetFloat("_Glossiness", 0.7f);
    m.SetVector("_Wind", {1, 2, 3, 4});
    auto c = m.Clone("Copy");
    EXPECT_EQ(c->name, "Copy");
    EXPECT_EQ(c->GetColor(), m.GetColor());
    EXPECT_FLOAT_EQ(c->GetFloat("_Glossiness"), 0.7f);
    EXPECT_EQ(c->GetVector("_Wind"), (Vector4{1, 2, 3, 4}));
    EXPECT_TRUE(c->Transparent());
    EXPECT_GT(c->RenderQueue(), Material("Solid", ShaderKind::Lit).RenderQueue());
}

}  // namespace
}  // namespace rl
