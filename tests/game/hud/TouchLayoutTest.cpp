/*
 * Loads the race HUD template into a bare world and checks the geometry of its touch and tilt
 * buttons without running a frame. For each panel and each window size it takes every button's
 * screen rectangle and tests it against the window, a minimum size, the racing widgets and the
 * panel's other buttons. The window size is global state, so rectangles are read after it is set.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/EngineComponents.h"
#include "engine/core/World.h"
#include "engine/render/Screen.h"
#include "engine/scene/Resources.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/GameComponents.h"
#include "game/input/MobileControlManager.h"

namespace Pelotan::test {
namespace {

// Strict comparisons let rectangles share an edge: one ending at x = 100 and one starting there do
// not overlap.
bool Overlap(const rl::Rect& a, const rl::Rect& b) { return a.x < b.XMax() && b.x < a.XMax() && a.y < b.YMax() && b.y < a.YMax(); }

// The touch and tilt buttons on a phone-sized and a 720p window: on screen, big enough for a thumb
// (at least 9 mm on a 6-inch 800x360 phone, about 70 pixels), see-through, apart from each other and
// clear of the position, lap and clock texts, the standings, the speedometer, the minimap and the
// pause and view buttons.
TEST(TouchLayout, ThumbButtonsFitBesideTheRacingTexts) {
    rl::RegisterEngineComponents();
    RegisterGameComponents();
    rl::World world;
    rl::SceneObject* templ = rl::Resources::LoadTemplate("HUD/RaceHUD");
    ASSERT_NE(templ, nullptr);
    world.Instantiate(*templ);
    MobileControlManager* manager = world.FindObjectOfType<MobileControlManager>();
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(manager->touchPanel && manager->tiltPanel);
    // Looked up by object name, so renaming one of these in the template stops the test at the
    // null check below.
    const std::vector<std::string> racing = {"RaceInfoBox", "Standings", "Speedometer", "Minimap", "PauseButton", "ViewButton", "Countdown"};
    struct Size {
        int w, h;
        // Minimum width in pixels; the height may be half of it, so 70 allows a button 35 high.
        float thumb;
    };
    // One panel is active at a time, and buttons are compared only within their own panel, so the
    // two layouts may use the same places.
    for (rl::SceneObject* panel : {manager->touchPanel.Get(), manager->tiltPanel.Get()}) {
        panel->SetActive(true);
        std::vector<rl::Image*> buttons;
        // Only direct children with an image count as buttons; one nested deeper would go
        // unchecked and lower the count tested below.
        for (rl::Transform* c : panel->transform.Children())
            if (auto* img = c->Object().GetComponent<rl::Image>()) buttons.push_back(img);
        EXPECT_GE(buttons.size(), panel == manager->touchPanel.Get() ? 7u : 5u) << panel->Name();
        // The thumb size doubles with the window height, 360 to 720 and 70 to 140, so a button
        // keeps its share of the screen.
        for (Size s : {Size{800, 360, 70}, Size{1280, 720, 140}}) {
            rl::Screen::SetSize(s.w, s.h);
            SCOPED_TRACE(testing::Message() << panel->Name() << " at " << s.w << "x" << s.h);
            for (size_t i = 0; i < buttons.size(); ++i) {
                const std::string name = buttons[i]->Object().Name();
                const rl::Rect r = buttons[i]->GetComponent<rl::RectTransform>()->ScreenRect();
                EXPECT_GE(r.x, 0) << name;
                EXPECT_GE(r.y, 0) << name;
                EXPECT_LE(r.XMax(), float(s.w)) << name;
                EXPECT_LE(r.YMax(), float(s.h)) << name;
                EXPECT_GE(r.width, s.thumb) << name;
                EXPECT_GE(r.height, s.thumb / 2) << name;
                EXPECT_LT(buttons[i]->color.a, 0.6f) << name << " is see-through";
                for (const std::string& block : racing) {
                    rl::SceneObject* o = world.FindByName(block);
                    ASSERT_NE(o, nullptr) << block;
                    EXPECT_FALSE(Overlap(r, o->GetComponent<rl::RectTransform>()->ScreenRect())) << name << " covers " << block;
                }
                // Starting at i + 1 checks each pair once and never a button against itself; seven
                // buttons make 21 pairs.
                for (size_t j = i + 1; j < buttons.size(); ++j)
                    EXPECT_FALSE(Overlap(r, buttons[j]->GetComponent<rl::RectTransform>()->ScreenRect()))
                        << name << " and " << buttons[j]->Object().Name();
            }
        }
        panel->SetActive(false);
    }
    // The size outlives this test's world, so it is set to 1280x720 again for tests that run later
    // in the same process.
    rl::Screen::SetSize(1280, 720);
}

}  // namespace
}  // namespace Pelotan::test
