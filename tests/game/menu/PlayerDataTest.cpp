#include <gtest/gtest.h>

#include <climits>

#include "game/menu/PlayerData.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PrefsSandbox.h"

using Pelotan::PlayerData;

namespace {

class PlayerDataTest : public ::testing::Test {
protected:
    rl::test::PrefsSandbox store;
    void SetBalance(int value) {
        PlayerData::currency = value;
        PlayerData::SaveCurrency();
    }
};

TEST_F(PlayerDataTest, FirstStartLeavesOnlyCurrencyAtStartingAmount) {
    store.prefs().SetInt("Laps", 7);  // a stray key from elsewhere is erased too
    store.prefs().DeleteKey("Currency");
    PlayerData::currency = 5;
    rl::test::LogCapture log;

    PlayerData::LoadCurrency();

    EXPECT_EQ(PlayerData::startingCurrency, 1000);
    EXPECT_EQ(PlayerData::currency, 1000);
    EXPECT_EQ(store.prefs().GetInt("Currency"), 1000);
    EXPECT_EQ(store.KeysOnDisk(), std::vector<std::string>{"Currency"});
    EXPECT_EQ(log.Count("Player data has been reset."), 1u);
}

TEST_F(PlayerDataTest, LoadReadsTheStoredBalanceWithoutReset) {
    store.prefs().SetInt("Currency", 4321);
    store.prefs().SetString("PlayerName", "Ana");
    rl::test::LogCapture log;
    PlayerData::LoadCurrency();
    EXPECT_EQ(PlayerData::currency, 4321);
    EXPECT_TRUE(store.prefs().HasKey("PlayerName"));
    EXPECT_FALSE(log.Contains("Player data has been reset."));
}

struct CurrencyCase {
    const char* what;
    int balance;
    int amount;
    int expected;
};

class DeductCurrency : public PlayerDataTest, public ::testing::WithParamInterface<CurrencyCase> {};
TEST_P(DeductCurrency, SubtractsOnlyFromAPositiveBalanceAndAlwaysSaves) {
    const CurrencyCase& c = GetParam();
    PlayerData::currency = c.balance;
    store.prefs().DeleteKey("Currency");
    PlayerData::DeductCurrency(c.amount);
    EXPECT_EQ(PlayerData::currency, c.expected);
    EXPECT_EQ(store.prefs().GetInt("Currency", -999999), c.expected);
}
INSTANTIATE_TEST_SUITE_P(Cases, DeductCurrency,
                         ::testing::Values(CurrencyCase{"empty", 0, 50, 0}, CurrencyCase{"overdraw", 100, 300, -200},
                                           CurrencyCase{"plain", 1000, 250, 750}, CurrencyCase{"negative", -5, 10, -5},
                                           CurrencyCase{"underflow held", 1, INT_MAX, INT_MIN + 2},
                                           CurrencyCase{"refund overflow held", INT_MAX - 1, -10, INT_MAX}),
                         [](const auto& info) {
                             std::string n = info.param.what;
                             for (char& ch : n) if (ch == ' ') ch = '_';
                             return n;
                         });

class AdCurrency : public PlayerDataTest, public ::testing::WithParamInterface<CurrencyCase> {};
TEST_P(AdCurrency, AddsOnlyPositiveAmountsToTheHeldBalanceAndAlwaysSaves) {
    const CurrencyCase& c = GetParam();
    store.prefs().SetInt("Currency", 7);  // not reloaded: the held balance counts
    PlayerData::currency = c.balance;
    PlayerData::AdCurrency(c.amount);
    EXPECT_EQ(PlayerData::currency, c.expected);
    EXPECT_EQ(store.prefs().GetInt("Currency"), c.expected);
}
INSTANTIATE_TEST_SUITE_P(Cases, AdCurrency,
                         ::testing::Values(CurrencyCase{"reward", 100, 50, 150}, CurrencyCase{"zero", 100, 0, 100},
                                           CurrencyCase{"negative", 100, -40, 100},
                                           CurrencyCase{"overflow", INT_MAX - 10, 50, INT_MAX}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(PlayerDataTest, AddCurrencyReloadsTheStoredBalanceFirst) {
    SetBalance(500);
    PlayerData::currency = 20;  // stale value held by a track scene
    PlayerData::AddCurrency(100);
    EXPECT_EQ(PlayerData::currency, 600);
    EXPECT_EQ(store.prefs().GetInt("Currency"), 600);
}

TEST_F(PlayerDataTest, AddCurrencyKeepsTheHeldBalanceWhenNothingIsStored) {
    store.prefs().DeleteKey("Currency");
    PlayerData::currency = 20;
    PlayerData::AddCurrency(100);
    EXPECT_EQ(PlayerData::currency, 120);
    EXPECT_EQ(store.prefs().GetInt("Currency"), 120);
}

TEST_F(PlayerDataTest, AddCurrencyOverflowIsHeldAtTheLimitAndLogged) {
    SetBalance(INT_MAX - 5);
    rl::test::LogCapture log;
    PlayerData::AddCurrency(100);
    EXPECT_EQ(PlayerData::currency, INT_MAX);
    EXPECT_EQ(store.prefs().GetInt("Currency"), INT_MAX);
    EXPECT_TRUE(log.Contains("out of range"));
}

TEST_F(PlayerDataTest, ClearDataErasesEverythingAndRestartsTheBalance) {
    store.prefs().SetInt("SportBike", 1);
    store.prefs().SetFloat("MasterVolume", 0.5f);
    SetBalance(77);
    PlayerData::ClearData();
    EXPECT_EQ(PlayerData::currency, 1000);
    EXPECT_EQ(store.KeysOnDisk(), std::vector<std::string>{"Currency"});
}

TEST_F(PlayerDataTest, UnlockWritesOneUnderTheDisplayName) {
    PlayerData::Unlock("Harbour Coast");
    EXPECT_EQ(store.prefs().GetInt("Harbour Coast"), 1);
}

}  // namespace
