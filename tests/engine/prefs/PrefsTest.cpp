/*
 * Runs the settings store against a real SQLite file and checks what survives a reopen, a SIGKILL
 * of the writing process, a damaged file and rows of the wrong type. The fixture gives its tests
 * their own directory, and its helpers go behind the store's back: one edits the database through
 * a separate SQLite connection, the other lists files that were moved aside. Where durability is
 * the point, the store is opened again so that the values come from disk.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/prefs/Prefs.h"
#include "tests/support/LogCapture.h"

namespace rl::test {
namespace {

namespace fs = std::filesystem;

// A fresh data directory per test, removed afterwards.
class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("rl_prefs_" + std::to_string(getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids get reused, so a run that crashed earlier may have left a store under this
        // very name.
        fs::remove_all(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string Db() const { return (dir / Prefs::kFileName).string(); }
    std::vector<fs::path> MovedAside() const {
        std::vector<fs::path> out;
        // rfind with start position 0 can match only at the beginning, so this is a prefix test.
        // The directory must exist, or the iterator throws.
        for (auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().rfind(std::string(Prefs::kFileName) + ".damaged-", 0) == 0) out.push_back(e.path());
        return out;
    }
    void Sql(const std::string& sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(Db().c_str(), &db), SQLITE_OK);
        char* err = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
        sqlite3_free(err);
        sqlite3_close(db);
    }
    fs::path dir;
};

TEST_F(PrefsTest, ThreeKindsKeptApartAndKeptAcrossReopen) {
    {
        Prefs p;
        ASSERT_TRUE(p.Open(dir.string()));
        EXPECT_TRUE(p.Persistent());
        EXPECT_TRUE(p.SetInt("Currency", 2147483647));
        EXPECT_TRUE(p.SetFloat("BestTime", 62.137f));
        // The explicit length carries the string past the embedded zero byte; built from the
        // literal alone it would end at the closing quote, and a store that cuts text there would
        // go unnoticed.
        EXPECT_TRUE(p.SetString("PlayerVehicle", std::string("Zoë's \"bike\"\0tail", 17)));
        EXPECT_TRUE(p.SetInt("Overwritten", 1));
        EXPECT_TRUE(p.SetString("Overwritten", "now a string"));
        EXPECT_TRUE(p.SetInt("Gone", 5));
        EXPECT_TRUE(p.DeleteKey("Gone"));
    }
    Prefs p;
    ASSERT_TRUE(p.Open(dir.string()));
    EXPECT_EQ(p.GetInt("Currency"), 2147483647);
    // Compared exactly, since a float saved through rounded text would come back slightly off.
    EXPECT_EQ(p.GetFloat("BestTime"), 62.137f);
    EXPECT_EQ(p.GetString("PlayerVehicle"), std::string("Zoë's \"bike\"\0tail", 17));
    EXPECT_EQ(p.GetString("Overwritten"), "now a string");
    EXPECT_FALSE(p.HasKey("Gone"));
    EXPECT_TRUE(p.HasKey("Currency"));

    // Absent keys read the caller's default; a key of another kind reads the default with a warning.
    LogCapture log;
    EXPECT_EQ(p.GetInt("Absent", 3), 3);
    EXPECT_EQ(p.GetString("Absent", "x"), "x");
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(p.GetInt("BestTime", -1), -1);
    EXPECT_EQ(p.GetFloat("Currency", 0.5f), 0.5f);
    EXPECT_EQ(p.GetInt("Overwritten", 9), 9);
    EXPECT_TRUE(log.ContainsExactly("Preferences: \"BestTime\" holds a float, not an int; reading the default"));
    EXPECT_TRUE(log.ContainsExactly("Preferences: \"Currency\" holds an int, not a float; reading the default"));
    EXPECT_TRUE(log.ContainsExactly("Preferences: \"Overwritten\" holds a string, not an int; reading the default"));

    EXPECT_TRUE(p.DeleteAll());
    EXPECT_FALSE(p.HasKey("Currency"));
    p.Close();
    ASSERT_TRUE(p.Open(dir.string()));
    EXPECT_FALSE(p.HasKey("BestTime"));
}

// A writer killed mid-burst: every write whose call had returned is in the store afterwards.
TEST_F(PrefsTest, EveryReturnedWriteSurvivesAKill) {
    fs::create_directories(dir);
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeFds[0]);
        Prefs p;
        // _exit skips the test framework's cleanup and the stdio buffers copied by fork. Codes 2,
        // 3 and 4 tell a failed open, store write and pipe write apart.
        if (!p.Open(dir.string())) _exit(2);
        for (int i = 0;; ++i) {
            std::string key = "k" + std::to_string(i);
            // A key enters the pipe only after both its writes have returned, so each name the
            // parent reads promises two values: for i = 7, k7 holds 21 and k7s holds k7.
            if (!p.SetInt(key, i * 3) || !p.SetString(key + "s", key)) _exit(3);
            std::string line = key + "\n";
            if (write(pipeFds[1], line.data(), line.size()) != ssize_t(line.size())) _exit(4);
        }
    }
    // The parent must drop its copy of the write end. A pipe reports end of file only once no
    // writer is left, so the drain after the kill would otherwise wait forever.
    close(pipeFds[1]);
    FILE* in = fdopen(pipeFds[0], "r");
    ASSERT_TRUE(in);
    std::vector<std::string> confirmed;
    char buf[64];
    while (confirmed.size() < 300 && fgets(buf, sizeof buf, in)) {
        std::string key(buf);
        key.pop_back();
        confirmed.push_back(key);
    }
    kill(child, SIGKILL);
    // Keys the child wrote before it saw the kill, still in the pipe, were also returned writes.
    while (fgets(buf, sizeof buf, in)) {
        std::string key(buf);
        key.pop_back();
        confirmed.push_back(key);
    }
    fclose(in);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended on its own with status " << status;
    ASSERT_GE(confirmed.size(), 300u);

    Prefs p;
    ASSERT_TRUE(p.Open(dir.string()));
    for (size_t i = 0; i < confirmed.size(); ++i) {
        ASSERT_EQ(confirmed[i], "k" + std::to_string(i));
        ASSERT_EQ(p.GetInt(confirmed[i], -1), int(i) * 3) << confirmed[i];
        ASSERT_EQ(p.GetString(confirmed[i] + "s"), confirmed[i]);
    }
}

TEST_F(PrefsTest, ADamagedDatabaseIsMovedAsideAndAFreshStoreStarts) {
    fs::create_directories(dir);
    const std::string garbage = "this is not a database, it was overwritten by accident\n" + std::string(4096, 'x');
    {
        // SQLite takes an empty file for a new database, so the damage has to be real bytes in
        // another format. The block closes the stream before the store opens the file.
        std::ofstream out(Db(), std::ios::binary);
        out << garbage;
    }
    LogCapture log;
    Prefs p;
    EXPECT_TRUE(p.Open(dir.string()));
    EXPECT_TRUE(p.Persistent());
    EXPECT_TRUE(log.Contains("Preferences: \"" + Db() + "\" is damaged"));
    EXPECT_TRUE(log.Contains("and a fresh store was started"));
    auto aside = MovedAside();
    ASSERT_EQ(aside.size(), 1u);
    std::ifstream kept(aside[0], std::ios::binary);
    std::stringstream keptText;
    keptText << kept.rdbuf();
    EXPECT_EQ(keptText.str(), garbage);

    EXPECT_FALSE(p.HasKey("anything"));
    EXPECT_TRUE(p.SetInt("after", 1));
    p.Close();
    Prefs again;
    ASSERT_TRUE(again.Open(dir.string()));
    EXPECT_EQ(again.GetInt("after"), 1);
    // Still one: the replacement opens as a healthy database and is not moved aside in turn.
    EXPECT_EQ(MovedAside().size(), 1u);
}

TEST_F(PrefsTest, OddStoredValuesReadAsAbsent) {
    {
        Prefs p;
        ASSERT_TRUE(p.Open(dir.string()));
        // Creates the table the raw insert needs, plus a good row that must stay readable next to
        // the bad ones.
        p.SetInt("good", 4);
    }
    // Each row breaks one rule: 7 is no known kind, text sits under the int kind, 99999999999
    // exceeds the int limit of 2147483647, and x'41' is a blob where text is expected. No columns
    // are named, so the insert relies on the table having exactly these three in this order.
    Sql("INSERT INTO prefs VALUES('kind7', 7, 1), ('textInt', 0, 'abc'), ('huge', 0, 99999999999), ('blobString', 2, x'41');");
    LogCapture log;
    Prefs p;
    ASSERT_TRUE(p.Open(dir.string()));
    EXPECT_EQ(p.GetInt("good"), 4);
    for (const char* key : {"kind7", "textInt", "huge", "blobString"}) {
        EXPECT_FALSE(p.HasKey(key)) << key;
        EXPECT_TRUE(log.ContainsExactly(std::string("Preferences: stored value of \"") + key +
                                        "\" is not a valid int, float or string; it reads as absent"));
    }
    EXPECT_TRUE(MovedAside().empty());
}

TEST_F(PrefsTest, AnUnusableDirectoryFallsBackToMemory) {
    fs::create_directories(dir);
    std::ofstream(dir / "file") << "x";
    LogCapture log;
    Prefs p;
    // A regular file stands where the directory should be, which fails even for root, whom
    // permission bits would not stop.
    EXPECT_FALSE(p.Open((dir / "file").string()));
    EXPECT_FALSE(p.Persistent());
    EXPECT_TRUE(log.Contains("Preferences: cannot use the data directory"));
    EXPECT_FALSE(p.SetInt("a", 2));  // not durable...
    EXPECT_EQ(p.GetInt("a"), 2);     // ...but the game goes on with it
}

TEST(PrefsNotOpened, KeepsWritesInMemoryAndSaysSoOnce) {
    LogCapture log;
    Prefs p;
    EXPECT_FALSE(p.SetInt("a", 1));
    EXPECT_FALSE(p.SetInt("b", 2));
    EXPECT_EQ(p.GetInt("b"), 2);
    EXPECT_EQ(log.Count("Preferences: \"a\" written before the store was opened; settings are kept in memory only"), 1u);
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(PrefsDataDir, FollowsTheXdgDataHome) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    // Copied because setenv may invalidate the pointer from getenv. Afterwards oldXdg only tells
    // unset from empty, so the variable goes back to how it was.
    std::string saved = oldXdg ? oldXdg : "";
    setenv("XDG_DATA_HOME", "/srv/data", 1);
    EXPECT_EQ(Prefs::DefaultDataDir(), "/srv/data/redline-moto");
    setenv("XDG_DATA_HOME", "relative/dir", 1);  // ignored, as XDG says
    setenv("HOME", getenv("HOME") ? getenv("HOME") : "/home/x", 1);
    EXPECT_EQ(Prefs::DefaultDataDir(), std::string(getenv("HOME")) + "/.local/share/redline-moto");
    if (oldXdg) setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
}

}  // namespace
}  // namespace rl::test
