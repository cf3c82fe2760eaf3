/*
 * Checks the placement of the HUD template without a race, racers or a single frame: each block is
 * looked up by name and its screen rectangle is read after the window size is set. The rectangles
 * are first held against the window's edges, then against one another. Blocks are measured whether
 * or not they are currently shown.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/EngineComponents.h"
#include "engine/core/World.h"
#include "engine/render/Screen.h"
#include "engine/scene/Resources.h"
#include "engine/ui/RectTransform.h"
#include "game/GameComponents.h"
#include "game/hud/RaceUI.h"

namespace Pelotan::test {
namespace {

// A missing object is reported as a failure and yields an empty rectangle, so the remaining blocks
// are still checked.
rl::Rect ScreenRectOf(rl::World& world, const std::string& name) {
    rl::SceneObject* o = world.FindByName(name);
    EXPECT_NE(o, nullptr) << name;
    return o ? o->GetComponent<rl::RectTransform>()->ScreenRect() : rl::Rect{};
}

// The comparisons are strict, so blocks that merely touch count as clear: spans 0 to 10 and 10 to
// 20 fail on 10 < 10.
bool Overlap(const rl::Rect& a, const rl::Rect& b) { return a.x < b.XMax() && b.x < a.XMax() && a.y < b.YMax() && b.y < a.YMax(); }

// The racing panel's blocks (clocks, standings, speedometer, minimap, the two buttons, the drift
// panel) stay on screen and clear of each other in a wide, a large and a phone-sized window.
TEST(HudLayout, RacingBlocksDoNotOverlapAtThreeWindowSizes) {
    rl::RegisterEngineComponents();
    RegisterGameComponents();
    rl::World world;
    rl::SceneObject* templ = rl::Resources::LoadTemplate("HUD/RaceHUD");
    ASSERT_NE(templ, nullptr);
    world.Instantiate(*templ);
    const std::vector<std::string> blocks = {"RaceInfoBox", "Standings", "Speedometer", "Minimap", "PauseButton", "ViewButton", "DriftPanel"};
    struct Size {
        int w, h;
    };
    for (Size s : {Size{1280, 720}, Size{1920, 1080}, Size{800, 360}}) {
        rl::Screen::SetSize(s.w, s.h);
        std::vector<rl::Rect> rects;
        for (const std::string& b : blocks) {
            rl::Rect r = ScreenRectOf(world, b);
            if (b == "Minimap") {  // its frame lies just outside it
                // Moving the corner by 3 and growing the size by 6 adds 3 on each side: a span
                // from 10 to 110 becomes 7 to 113.
                r = {r.x - 3, r.y - 3, r.width + 6, r.height + 6};
            }
            EXPECT_GE(r.x, 0) << b << " at " << s.w << "x" << s.h;
            EXPECT_GE(r.y, 0) << b << " at " << s.w << "x" << s.h;
            EXPECT_LE(r.XMax(), float(s.w)) << b << " at " << s.w << "x" << s.h;
            EXPECT_LE(r.YMax(), float(s.h)) << b << " at " << s.w << "x" << s.h;
            rects.push_back(r);
        }
        // Starting j after i takes each pair once and never a block with itself, 21 pairs for the
        // seven blocks. Indices in rects match those in blocks.
        for (size_t i = 0; i < rects.size(); ++i)
            for (size_t j = i + 1; j < rects.size(); ++j)
                EXPECT_FALSE(Overlap(rects[i], rects[j])) << blocks[i] << " and " << blocks[j] << " at " << s.w << "x" << s.h;
    }
    // The screen size is not part of this test's world and would otherwise stay at 800x360 for
    // tests that run later in the process.
    rl::Screen::SetSize(1280, 720);
}

}  // namespace
}  // namespace Pelotan::test
