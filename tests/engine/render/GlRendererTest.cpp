#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/GlRenderer.h"

#include "engine/core/World.h"
#include "engine/render/Light.h"
#include "engine/render/ShaderLibrary.h"

namespace {

TEST(GlRenderer, TellsSoftwareRenderersByName) {
    struct Case {
        const char* glRenderer;
        bool software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(rl::GlRenderer::IsSoftwareRenderer(c.glRenderer), c.software) << c.glRenderer;
}

// A tail lamp shines back and down: what lies ahead of it within its range is not lit by it, and
// a box the cone only grazes still is.
TEST(GlRenderer, SpotLightsReachOnlyIntoTheirCone) {
    rl::World world(true);
    rl::SceneObject* o = world.CreateObject("Lamp");
    o->transform.SetPosition({0, 1, 0});
    o->transform.SetRotation(rl::Quaternion::Euler({0, 180, 0}));  // facing -Z
    auto* lamp = o->AddComponent<rl::Light>();
    lamp->type = rl::LightType::Spot;
    lamp->spotAngle = 90;
    lamp->range = 30;
    const std::vector<rl::Light*> lights{lamp};
    struct Case {
        rl::Vector3 centre, extents;
        bool reached;
    } cases[] = {
        {{0, 1, -10}, {0.5f, 0.5f, 0.5f}, true},     // straight behind
        {{0, 1, 10}, {0.5f, 0.5f, 0.5f}, false},     // ahead
        {{12, 1, 0}, {0.5f, 0.5f, 0.5f}, false},     // beside, 90 degrees off the axis
        {{9, 1, -10}, {0.5f, 0.5f, 0.5f}, true},     // inside the 45-degree half angle
        {{12, 1, -10}, {0.5f, 0.5f, 0.5f}, false},   // just outside it
        {{12, 1, -10}, {2, 2, 2}, true},             // a bigger box reaches into it
        {{0, 1, 0.5f}, {1, 1, 1}, true},             // round the lamp itself
        {{0, 1, -40}, {0.5f, 0.5f, 0.5f}, false},    // beyond the range
    };
    for (const Case& c : cases)
        EXPECT_EQ(rl::GlRenderer::ReachedByLights({c.centre, c.extents}, lights), c.reached)
            << c.centre.x << " " << c.centre.z << " / " << c.extents.x;
    lamp->type = rl::LightType::Point;
    EXPECT_TRUE(rl::GlRenderer::ReachedByLights({{0, 1, 10}, {0.5f, 0.5f, 0.5f}}, lights)) << "a point light shines all round";
}


// Past the few per-pixel slots the lights still light what they reach, per vertex: a street lamp
// over the road ahead when the bikes' headlights hold the slots.
TEST(GlRenderer, LightsPastThePixelBudgetGoPerVertexUpToTheShadersArrays) {
    rl::World world(true);
    std::vector<rl::Light*> view;
    auto lamp = [&](float x, float z) {
        rl::SceneObject* o = world.CreateObject("Lamp");
        o->transform.SetPosition({x, 2, z});
        auto* l = o->AddComponent<rl::Light>();
        l->type = rl::LightType::Point;
        l->range = 5;
        view.push_back(l);
        return l;
    };
    rl::Light* farHeadlight = lamp(100, 0);  // first in the frame's ranking, reaches nothing here
    rl::Light* headlight = lamp(0, 1);
    std::vector<rl::Light*> over;
    for (int i = 0; i < 10; ++i) over.push_back(lamp(float(i % 3) - 1, float(i / 3)));
    const rl::Bounds road{{0, 0, 2}, {4, 0.1f, 4}};
    std::vector<rl::Light*> out;

    EXPECT_EQ(rl::GlRenderer::LightsForItem(road, view, 2, out), 1) << "the far headlight's slot lights nothing here";
    ASSERT_EQ(int(out.size()), rl::GlRenderer::kMaxItemLights);
    EXPECT_EQ(out[0], headlight);
    for (int i = 1; i < rl::GlRenderer::kMaxItemLights; ++i) EXPECT_EQ(out[size_t(i)], over[size_t(i - 1)]) << i;

    EXPECT_EQ(rl::GlRenderer::LightsForItem(road, view, 0, out), 0) << "no slots: all per vertex";
    EXPECT_EQ(out[0], headlight);
    EXPECT_EQ(rl::GlRenderer::LightsForItem(road, view, 99, out), rl::GlRenderer::kMaxItemLights) << "more slots than lights";
    EXPECT_EQ(rl::GlRenderer::LightsForItem({{0, 0, -50}, {1, 1, 1}}, view, 4, out), 0);
    EXPECT_TRUE(out.empty()) << "nothing reaches a box far off";
    EXPECT_NE(std::find(view.begin(), view.end(), farHeadlight), view.end());
}

}  // namespace

// Per-pixel lights are looped over a fixed count: an item's lights must fit the program it gets,
// and no program is asked for more lights than an item can hold.
TEST(ShaderLibrary, PixelLightsFitTheNextFixedCountUp) {
    const int cases[][2] = {{-1, 0}, {0, 0}, {1, 1}, {2, 2}, {3, 4}, {4, 4}, {5, 8}, {8, 8}, {9, 8}};
    for (auto [lights, slots] : cases) EXPECT_EQ(rl::ShaderLibrary::PixelLightSlots(lights), slots) << lights;
    EXPECT_EQ(rl::ShaderLibrary::PixelLightSlots(rl::GlRenderer::kMaxItemLights), rl::GlRenderer::kMaxItemLights);
}

// By day a tail lamp's pool on matte ground is lit per vertex; a lamp as bright as the sun, or any
// lamp at night, keeps its pool per pixel.
TEST(GlRenderer, OnlyLampsFaintBesideTheSunGoPerVertex) {
    rl::World w;
    auto light = [&](float intensity) {
        auto* l = w.CreateObject("L")->AddComponent<rl::Light>();
        l->intensity = intensity;
        return l;
    };
    rl::Light* sun = light(1.15f);
    rl::Light* moon = light(0.12f);
    rl::Light* tail = light(0.5f);
    rl::Light* headlight = light(24);
    struct Case {
        const rl::Light* sun;
        std::vector<rl::Light*> lamps;
        bool faint;
    } cases[] = {
        {sun, {tail}, true},           {sun, {tail, tail}, true}, {sun, {tail, headlight}, false},
        {sun, {light(0.6f)}, false},   {moon, {tail}, false},     {nullptr, {tail}, false},
        {light(0), {tail}, false},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(rl::GlRenderer::FaintBesideSun(cases[i].sun, cases[i].lamps), cases[i].faint) << "case " << i;
}
