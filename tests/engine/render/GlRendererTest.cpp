#include <gtest/gtest.h>

#include "engine/render/GlRenderer.h"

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

}  // namespace
