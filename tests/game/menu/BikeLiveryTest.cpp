#include <gtest/gtest.h>

#include "game/menu/BikeLivery.h"
#include "tests/game/menu/MenuFixture.h"
#include "tests/support/LogCapture.h"

namespace Pelotan::test {
namespace {

// The race's copy of a bike template wears the paint and rim last applied in the garage; a stored
// position outside the garage's lists leaves the bike as built, with one warning.
TEST(BikeLivery, ThePlayersBikeWearsTheStoredPaintAndRim) {
    MenuFixture f;
    rl::SceneObject* hud = f.world.CreateObject("HUD");
    auto* livery = hud->AddComponent<BikeLivery>();
    livery->bikes = {{"AlphaTpl", "Alpha", "AlphaTpl Paint", "AlphaTpl Rim"}};
    livery->paints = {{0, 0, 1, 1}, {0, 1, 0, 1}};
    livery->rims = {{1, 1, 1, 1}};
    f.store.prefs().SetInt("CurrentBodyColorAlpha", 1);
    f.store.prefs().SetInt("CurrentRimAlpha", 5);
    rl::SceneObject* bike = f.Model("AlphaTpl");
    bike->SetName("AlphaTpl(Clone)");
    bike->SetTag("Player");
    rl::test::LogCapture log;
    f.world.Frame(1.0 / 60);
    EXPECT_EQ(*BikeLook::GetColor(*bike, "AlphaTpl Paint"), (rl::Color{0, 1, 0, 1}));
    EXPECT_EQ(*BikeLook::GetColor(*bike, "AlphaTpl Rim"), MenuFixture::kRed);
    EXPECT_TRUE(log.Contains("\"CurrentRimAlpha\" 5"));

    rl::SceneObject* stranger = f.Model("Unknown");
    EXPECT_FALSE(livery->Dress(*stranger)) << "a bike the garage does not sell keeps its look";
}

}  // namespace
}  // namespace Pelotan::test
