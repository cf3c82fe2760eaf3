/*
 * Drives the menu's shop and compares the balance in memory, the stored preferences, the labels
 * and the bike's colours. A test gives MenuFixture a balance, gets the manager from Start, opens a
 * screen and picks an item. Buy only opens a prompt and the sale waits for its accept, so the
 * balance can change between the two. Ownership is kept in the preferences under keys made from
 * item and bike names.
 */
#include <gtest/gtest.h>

#include "tests/game/menu/MenuFixture.h"
#include "tests/support/LogCapture.h"

namespace Pelotan::test {
namespace {

using State = MenuManager::State;

struct BuyCase {
    int balance;
    bool confirmed;
    int balanceAfter;
};

// The price of the bike is 500: the balance either covers it (confirmation, then the sale) or not
// (the refusal, whose only button closes it).
TEST(MenuShop, BikePurchaseConfirmsOrRefusesAtTheExactPrice) {
    // The balances lie on either side of the price: 500 buys and leaves 0, while 499, one credit
    // short, is refused and stays 499.
    for (const BuyCase& c : {BuyCase{500, true, 0}, BuyCase{499, false, 499}}) {
        SCOPED_TRACE(c.balance);
        MenuFixture f(c.balance);
        MenuManager& m = f.Start();
        m.VehicleSelect();
        m.NextArrow();
        ASSERT_FALSE(m.ShownVehicle()->unlocked);
        EXPECT_EQ(f.menu->itemPrice->text, "500 Cr");
        m.Buy();
        ASSERT_TRUE(f.PromptOpen());
        EXPECT_EQ(f.menu->promptTitle->text, c.confirmed ? "CONFIRM ACTION" : "NOT ENOUGH CURRENCY");
        EXPECT_EQ(f.menu->promptText->text, c.confirmed ? "Do you really want to purchase this vehicle?"
                                                        : "You do not have enough currency to buy this vehicle");
        // A refusal hides cancel, so the accept button pressed below must close the prompt without
        // selling.
        EXPECT_EQ(m.cancel->Object().ActiveSelf(), c.confirmed);
        m.accept->Press();
        EXPECT_FALSE(f.PromptOpen());
        EXPECT_EQ(PlayerData::currency, c.balanceAfter);
        EXPECT_EQ(f.store.prefs().StoredInt("Currency"), c.balanceAfter) << "on disk, not only in memory";
        EXPECT_EQ(m.ShownVehicle()->unlocked, c.confirmed);
        EXPECT_EQ(f.store.prefs().HasKey("Bravo"), c.confirmed);
        EXPECT_EQ(f.menu->itemPrice->text, c.confirmed ? "" : "500 Cr");
    }
}

// A second accept on a stale prompt, or a balance that shrank meanwhile, never sells on credit.
TEST(MenuShop, AStaleConfirmationNeverDrivesTheBalanceBelowZero) {
    MenuFixture f(600);
    MenuManager& m = f.Start();
    m.VehicleSelect();
    m.NextArrow();
    m.Buy();
    // The prompt opened with 600, enough for the 500 bike. With 100 now both held and saved,
    // accepting has to compare the price again; a sale here would leave -400.
    PlayerData::currency = 100;
    PlayerData::SaveCurrency();
    m.AcceptPrompt();
    EXPECT_EQ(PlayerData::currency, 100);
    EXPECT_FALSE(m.ShownVehicle()->unlocked);
    EXPECT_FALSE(f.store.prefs().HasKey("Bravo"));
}

TEST(MenuShop, TrackPurchaseUnlocksTheRaceButtonsTrack) {
    MenuFixture f(1000);
    MenuManager& m = f.Start();
    m.TrackSelect();
    m.NextArrow();
    m.Buy();
    EXPECT_EQ(f.menu->promptText->text, "Do you really want to purchase this track?");
    m.accept->Press();
    // 300 left of 1000 puts the track's price at 700.
    EXPECT_EQ(PlayerData::currency, 300);
    EXPECT_EQ(f.store.prefs().GetInt("Airport Loop"), 1);
    EXPECT_TRUE(m.ShownTrack()->unlocked);
}

TEST(MenuShop, CartPricesOwnedAndUnownedItemsAndShowsApplyOrBuy) {
    MenuFixture f(1000);
    // The key joins the item kind, its ID 10 and the bike's name, so the colour counts as bought
    // for Alpha.
    f.store.prefs().SetInt("BodyColor10Alpha", 1);
    MenuManager& m = f.Start();
    m.VehicleSelect();
    m.Customize();
    m.SelectColor(10);  // owned
    EXPECT_EQ(m.incartCr, 0);
    EXPECT_TRUE(m.apply->Object().ActiveSelf());
    EXPECT_FALSE(m.buy->Object().ActiveSelf());
    EXPECT_EQ(m.bodyColors[0].priceText->text, "Owned");
    EXPECT_EQ(m.bodyColors[1].priceText->text, "300");

    // Colour 10 is still selected but owned, so the cart is 0 + 200. One unpaid item is enough to
    // swap Apply for Buy.
    m.SelectRim(21);  // not owned, 200
    EXPECT_EQ(m.incartCr, 200);
    EXPECT_EQ(f.menu->itemPrice->text, "200 Cr");
    EXPECT_FALSE(m.apply->Object().ActiveSelf());
    EXPECT_TRUE(m.buy->Object().ActiveSelf());
    m.Buy();
    EXPECT_EQ(f.menu->promptText->text, "Do you really want to make this purchase?");
    m.accept->Press();
    EXPECT_EQ(PlayerData::currency, 800);
    EXPECT_EQ(m.state, State::VehicleSelect);
    EXPECT_EQ(f.store.prefs().GetInt("VehicleRim21Alpha"), 1);
    // The applied look is stored as an index, not an ID: rim 21 gives 1 and colour 10 gives 0.
    EXPECT_EQ(f.store.prefs().GetInt("CurrentRim" + std::string("Alpha")), 1);
    EXPECT_EQ(f.store.prefs().GetInt("CurrentBodyColorAlpha"), 0);
    EXPECT_EQ(f.Rim(0), (rl::Color{1, 0.8f, 0, 1})) << "the bought rim stays on the bike";
    EXPECT_EQ(f.Paint(0), (rl::Color{0, 0, 1, 1}));
}

TEST(MenuShop, BackAfterSeveralPreviewsRestoresTheLookBeforeTheFirst) {
    MenuFixture f(1000);
    MenuManager& m = f.Start();
    m.VehicleSelect();
    m.Customize();
    m.SelectColor(10);
    // If every preview saved the look it replaced, Back would bring back the green of colour 11
    // instead of the original red.
    m.SelectColor(11);
    m.SelectColor(12);
    EXPECT_EQ(f.Paint(0), (rl::Color{1, 1, 0, 1}));
    m.Back();
    EXPECT_EQ(m.state, State::VehicleSelect);
    EXPECT_EQ(f.Paint(0), MenuFixture::kRed);
    EXPECT_EQ(m.incartCr, 0);
    EXPECT_EQ(m.selectedColorID, -1);
}

TEST(MenuShop, ColoursAreOwnedPerBikeAndComeBackWithTheMenu) {
    MenuFixture f(2000);
    MenuManager& m = f.Start(/*lastBikeOwned=*/true);
    m.VehicleSelect();
    m.Customize();
    m.SelectColor(11);
    m.Buy();
    m.accept->Press();
    EXPECT_EQ(PlayerData::currency, 1700);
    m.PreviousArrow();  // Charlie
    m.Customize();
    EXPECT_FALSE(m.bodyColors[1].unlocked);
    EXPECT_EQ(m.bodyColors[1].priceText->text, "300") << "another bike still pays for the colour";
    m.Back();

    // The menu made again over the same store shows the applied colour.
    f.world.DestroyAllButKept();
    // m still refers to the menu destroyed above, so the checks from here on go through the
    // fixture and PlayerData.
    f.Start(true);
    EXPECT_EQ(f.Paint(0), (rl::Color{0, 1, 0, 1}));
    EXPECT_EQ(f.Paint(2), MenuFixture::kRed);
    EXPECT_EQ(PlayerData::currency, 1700);
}

TEST(MenuShop, AMisconfiguredItemIsLoggedAndTheMenuGoesOn) {
    MenuFixture f(1000);
    MenuManager& m = f.Start();
    // An empty list leaves colour 11, at index 1, with no material to apply.
    m.bodyColors[1].visualUpgrade.resize(0);
    rl::test::LogCapture log;
    m.VehicleSelect();
    m.Customize();
    m.SelectColor(11);
    EXPECT_TRUE(log.Contains("You haven't properly configured color customizations for this vehicle! Ensure you have assigned a "
                             "material for your vehicle and the index [1] of this customization exists or isn't null."));
    // Index 7 is past the end of the list: it is logged the same way and the paint stays red.
    m.ApplyColorCustomization(7, 0);
    EXPECT_TRUE(log.Contains("the index [7] of this customization"));
    EXPECT_EQ(f.Paint(0), MenuFixture::kRed);
}

}  // namespace
}  // namespace Pelotan::test
