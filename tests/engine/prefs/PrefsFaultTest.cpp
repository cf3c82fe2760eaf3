#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/prefs/Prefs.h"
#include "tests/support/FaultyFileSystem.h"
#include "tests/support/LogCapture.h"

namespace rl::test {
namespace {

namespace fs = std::filesystem;

// A store holding a few keys, written and closed cleanly, in a fresh folder per test.
class PrefsFaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("rl_prefs_fault_" + std::to_string(getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        Prefs p;
        ASSERT_TRUE(p.Open(dir.string()));
        p.SetInt("Currency", 4321);
        p.SetString("PlayerName", "Ada");
        p.SetFloat("Volume", 0.25f);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string Db() const { return (dir / Prefs::kFileName).string(); }
    std::string Bytes() const {
        std::ifstream in(Db(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    bool NothingMovedAside() const {
        for (auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().find(".damaged-") != std::string::npos) return false;
        return true;
    }
    fs::path dir;
};

// A file the game may not write (permissions, a read-only folder or medium) is read, never replaced.
TEST_F(PrefsFaultTest, AStoreThatCannotBeWrittenIsReadAndLeftAlone) {
    const std::string before = Bytes();
    LogCapture log;
    {
        FaultyFileSystem fsys;
        fsys.refuseWritableOpen = true;
        Prefs p;
        EXPECT_FALSE(p.Open(dir.string()));
        EXPECT_TRUE(p.ReadOnly());
        EXPECT_FALSE(p.Persistent());
        EXPECT_EQ(p.GetInt("Currency"), 4321);
        EXPECT_EQ(p.GetString("PlayerName"), "Ada");
        EXPECT_FALSE(p.SetInt("Currency", 5000));  // not durable...
        EXPECT_EQ(p.GetInt("Currency"), 5000);     // ...but the game runs on with it
        EXPECT_EQ(p.StoredInt("Currency"), 4321);  // and the file still says what it holds
    }
    EXPECT_TRUE(log.Contains("it is left as it is and read only for this run"));
    EXPECT_FALSE(log.Contains("is damaged"));
    EXPECT_TRUE(NothingMovedAside());
    EXPECT_EQ(Bytes(), before);
    Prefs again;
    ASSERT_TRUE(again.Open(dir.string()));
    EXPECT_EQ(again.GetInt("Currency"), 4321);
}

// Read errors at open (a flaky disk) and a full disk on writing: the progress stays where it is.
TEST_F(PrefsFaultTest, IoErrorsAndAFullDiskNeverResetTheStore) {
    struct Case {
        const char* name;
        int readError, writeError;
    } cases[] = {{"read error at open", SQLITE_IOERR_READ, 0}, {"full disk", 0, SQLITE_FULL}, {"write error", 0, SQLITE_IOERR_WRITE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            LogCapture log;
            FaultyFileSystem fsys;
            fsys.readError = c.readError;
            fsys.writeError = c.writeError;
            Prefs p;
            p.Open(dir.string());
            EXPECT_FALSE(p.SetInt("Currency", 1));
            EXPECT_FALSE(p.UpdateInt("Currency", [](std::optional<int> v) { return v.value_or(0) + 10; }));
            EXPECT_FALSE(log.Contains("is damaged"));
        }
        EXPECT_TRUE(NothingMovedAside());
        Prefs again;
        ASSERT_TRUE(again.Open(dir.string()));
        EXPECT_EQ(again.GetInt("Currency"), 4321);
        EXPECT_EQ(again.GetString("PlayerName"), "Ada");
    }
}

// Another program's table under our file name is not SQLite damage: it stays, we run in memory.
TEST_F(PrefsFaultTest, AForeignTableLayoutIsLeftAlone) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(Db().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE prefs(name TEXT, data BLOB); INSERT INTO prefs VALUES('a', x'00');", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    const std::string before = Bytes();
    LogCapture log;
    Prefs p;
    EXPECT_FALSE(p.Open(dir.string()));
    EXPECT_FALSE(p.Persistent());
    EXPECT_TRUE(NothingMovedAside());
    EXPECT_EQ(Bytes(), before);
    EXPECT_TRUE(log.Contains("it is left as it is"));
}

TEST_F(PrefsFaultTest, AnOverLongDataFolderNameFallsBackToMemory) {
    LogCapture log;
    Prefs p;
    EXPECT_FALSE(p.Open((dir / std::string(5000, 'd')).string()));
    EXPECT_FALSE(p.Persistent());
    EXPECT_TRUE(log.Contains("Preferences: cannot use the data directory"));
    EXPECT_FALSE(p.SetInt("a", 2));
    EXPECT_EQ(p.GetInt("a"), 2);
}

}  // namespace
}  // namespace rl::test
