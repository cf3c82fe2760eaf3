/*
 * Checks how the balance is loaded, changed and saved, against a real SQLite preferences file. The
 * balance exists twice, as the static PlayerData::currency and as the stored "Currency" key, and
 * the tests set the two apart on purpose to show which one an operation starts from. The static
 * value outlives a test, so a test that depends on it sets it first. The last tests go below the
 * preferences interface: they edit the row with raw SQL, run a second process and make writes
 * fail.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>

#include "game/menu/PlayerData.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PrefsSandbox.h"

#include "tests/support/FaultyFileSystem.h"

using Pelotan::PlayerData;

namespace {

class PlayerDataTest : public ::testing::Test {
protected:
    rl::test::PrefsSandbox store;
    // Puts the held and the stored balance in step; tests that need them to differ change one of
    // them afterwards.
    void SetBalance(int value) {
        PlayerData::currency = value;
        PlayerData::SaveCurrency();
    }
};

TEST_F(PlayerDataTest, FirstStartLeavesOnlyCurrencyAtStartingAmount) {
    store.prefs().SetInt("Laps", 7);  // a stray key from elsewhere is erased too
    // The absent "Currency" key is what marks a first start. The held 5 must not survive it
    // either.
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

// Shared by both parameterised suites below; `what` becomes part of the test's name.
struct CurrencyCase {
    const char* what;
    int balance;
    int amount;
    int expected;
};

class DeductCurrency : public PlayerDataTest, public ::testing::WithParamInterface<CurrencyCase> {};
// A positive balance pays the whole amount even if that takes it below zero (100 - 300 = -200),
// while 0 and -5 stay as they are. The key is deleted first, so finding it again proves a save
// even when the balance did not change; the fallback -999999 matches no expected value.
TEST_P(DeductCurrency, SubtractsOnlyFromAPositiveBalanceAndAlwaysSaves) {
    const CurrencyCase& c = GetParam();
    PlayerData::currency = c.balance;
    store.prefs().DeleteKey("Currency");
    PlayerData::DeductCurrency(c.amount);
    EXPECT_EQ(PlayerData::currency, c.expected);
    EXPECT_EQ(store.prefs().GetInt("Currency", -999999), c.expected);
}
// 1 - INT_MAX is exactly INT_MIN + 2 and still fits an int. The negative amount acts as a refund:
// INT_MAX - 1 + 10 would pass the limit by 9, so the balance is held at INT_MAX.
INSTANTIATE_TEST_SUITE_P(Cases, DeductCurrency,
                         ::testing::Values(CurrencyCase{"empty", 0, 50, 0}, CurrencyCase{"overdraw", 100, 300, -200},
                                           CurrencyCase{"plain", 1000, 250, 750}, CurrencyCase{"negative", -5, 10, -5},
                                           CurrencyCase{"underflow held", 1, INT_MAX, INT_MIN + 2},
                                           CurrencyCase{"refund overflow held", INT_MAX - 1, -10, INT_MAX}),
                         [](const auto& info) {
                             std::string n = info.param.what;
                             // GoogleTest takes only letters, digits and underscores in these
                             // names, so "underflow held" becomes "underflow_held".
                             for (char& ch : n) if (ch == ' ') ch = '_';
                             return n;
                         });

class AdCurrency : public PlayerDataTest, public ::testing::WithParamInterface<CurrencyCase> {};
// Zero and negative amounts leave the balance at 100, so this call cannot be used to take money
// away. INT_MAX - 10 + 50 is held at INT_MAX instead of wrapping round.
TEST_P(AdCurrency, AddsOnlyPositiveAmountsAndAlwaysSaves) {
    const CurrencyCase& c = GetParam();
    SetBalance(c.balance);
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
    // The sum starts from the stored 500, giving 600; starting from the held 20 would give 120 and
    // wipe out the stored money.
    PlayerData::AddCurrency(100);
    EXPECT_EQ(PlayerData::currency, 600);
    EXPECT_EQ(store.prefs().GetInt("Currency"), 600);
}

TEST_F(PlayerDataTest, AddCurrencyKeepsTheHeldBalanceWhenNothingIsStored) {
    // With no key to reload, the held 20 is the base. Unlike LoadCurrency, this path does not
    // reset to 1000.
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
    // Ends in the same state as a first start: unlocks and settings are gone and the one key left
    // is the balance.
    PlayerData::ClearData();
    EXPECT_EQ(PlayerData::currency, 1000);
    EXPECT_EQ(store.KeysOnDisk(), std::vector<std::string>{"Currency"});
}

TEST_F(PlayerDataTest, UnlockWritesOneUnderTheDisplayName) {
    // The name is the key as it stands, space included, so renaming a track or bike would lose its
    // stored unlock.
    PlayerData::Unlock("Harbour Coast");
    EXPECT_EQ(store.prefs().GetInt("Harbour Coast"), 1);
}

// Stored values the game never writes itself (another version, a hand edit, damage inside a row).
TEST_F(PlayerDataTest, ADamagedBalanceFallsBackAloneAndEveryOtherKeyIsKept) {
    const std::string db = store.prefs().DatabasePath();
    const std::string dir = std::filesystem::path(db).parent_path().string();
    // SQL literals pasted into the UPDATE below: text, NULL, a blob, an integer beyond the int
    // range and a fraction. The fraction counts as unreadable too, it is not rounded to 1500.
    for (const char* damaged : {"'lots'", "NULL", "x'00ff'", "99999999999", "1500.5"}) {
        SCOPED_TRACE(damaged);
        store.prefs().DeleteAll();
        store.prefs().SetInt("Currency", 4321);
        store.prefs().SetString("PlayerName", "Ana");
        store.prefs().SetInt("Harbour Coast", 1);
        store.prefs().SetFloat("BestTimeCircuit", 61.5f);
        // Closed around the raw edit, so that the reopened store meets the changed row in the
        // file.
        store.prefs().Close();
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(db.c_str(), &raw), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(raw, (std::string("UPDATE prefs SET value = ") + damaged + " WHERE key = 'Currency'").c_str(),
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(raw);
        ASSERT_TRUE(store.prefs().Open(dir));
        rl::test::LogCapture log;

        PlayerData::LoadCurrency();

        // A key that is present but unreadable is not a first start: the balance alone goes back
        // to 1000, and the unlock, name and best time stay.
        EXPECT_FALSE(log.Contains("Player data has been reset."));
        EXPECT_TRUE(log.Contains("The stored \"Currency\" cannot be read"));
        EXPECT_EQ(PlayerData::currency, 1000);
        EXPECT_EQ(store.prefs().StoredInt("Currency"), 1000);
        EXPECT_EQ(store.KeysOnDisk(), (std::vector<std::string>{"BestTimeCircuit", "Currency", "Harbour Coast", "PlayerName"}));
        EXPECT_EQ(store.prefs().GetString("PlayerName"), "Ana");
    }
}

// Two games on one data folder: every reward of both lands in the stored balance.
TEST_F(PlayerDataTest, TwoProcessesBothLandEveryReward) {
    SetBalance(1000);
    const std::string dir = std::filesystem::path(store.prefs().DatabasePath()).parent_path().string();
    constexpr int kRewards = 40;
    store.prefs().Close();  // no connection is carried across the fork
    pid_t child = fork();
    ASSERT_GE(child, 0);
    // From the fork to the child's _exit both processes run these same lines, each with its own
    // connection and its own copy of the held balance.
    const int amount = child == 0 ? 7 : 100;
    rl::Prefs::Instance().Open(dir);
    PlayerData::LoadCurrency();
    // Reading and writing back must be one step across processes. If both read 1000 and then wrote
    // 1007 and 1100, one reward would be lost.
    for (int i = 0; i < kRewards; ++i) PlayerData::AddCurrency(amount);
    if (child == 0) {
        rl::Prefs::Instance().Close();
        // _exit skips destructors, so the child does not tear down the sandbox the parent still
        // uses or go on to run further tests.
        _exit(0);
    }
    int status = 0;
    // The child must have finished before the total is read: 1000 + 40 * 107 = 5280.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(store.prefs().StoredInt("Currency"), 1000 + kRewards * (7 + 100));
}

// The stored balance reported is what the file holds: a reward whose write failed is not in it.
TEST_F(PlayerDataTest, AFailedRewardWriteIsNotReportedAsStored) {
    SetBalance(1000);
    const std::string dir = std::filesystem::path(store.prefs().DatabasePath()).parent_path().string();
    rl::test::LogCapture log;
    {
        rl::test::FaultyFileSystem fsys;  // taken by connections opened while it lives
        // Reopening moves the store onto the faulty file system. The error is set only after that,
        // so the open itself succeeds and the reward's write is what fails.
        store.prefs().Close();
        ASSERT_TRUE(store.prefs().Open(dir));
        fsys.writeError = SQLITE_FULL;
        PlayerData::AddCurrency(500);
        // The connection made through fsys has to be closed before fsys goes out of scope.
        store.prefs().Close();
    }
    ASSERT_TRUE(store.prefs().Open(dir));
    EXPECT_EQ(PlayerData::currency, 1500);  // the game goes on with it
    EXPECT_EQ(store.prefs().StoredInt("Currency"), 1000);
    EXPECT_TRUE(log.Contains("\"Currency\" could not be"));
    // The unsaved 500 takes precedence over the usual reload: 1500 + 10 is stored, where the
    // file's 1000 would have given 1010.
    PlayerData::AddCurrency(10);  // the disk has room again: the held reward lands with the next one
    EXPECT_EQ(store.prefs().StoredInt("Currency"), 1510);
    EXPECT_EQ(PlayerData::currency, 1510);
}

}  // namespace
