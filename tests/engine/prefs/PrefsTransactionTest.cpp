#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/LogCapture.h"
#include "tests/support/PrefsSandbox.h"

namespace {

// A process that dies between the writes of one transaction leaves the store as it was before it.
TEST(PrefsTransaction, AProcessKilledBetweenTheWritesLeavesNeither) {
    rl::test::PrefsSandbox store;
    store.prefs().SetInt("Currency", 1000);
    const std::string dir = std::filesystem::path(store.prefs().DatabasePath()).parent_path().string();
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        store.prefs().WriteAtomically([&] {
            store.prefs().SetInt("Currency", 400);
            _exit(0);  // gone before the ownership is written and before the commit
        });
        _exit(1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    store.prefs().Open(dir);
    EXPECT_EQ(store.prefs().GetInt("Currency"), 1000);
    EXPECT_EQ(store.KeysOnDisk(), std::vector<std::string>{"Currency"});

    EXPECT_TRUE(store.prefs().WriteAtomically([&] {
        store.prefs().SetInt("Currency", 400);
        store.prefs().SetInt("Falcon 600", 1);
    }));
    store.prefs().Open(dir);
    EXPECT_EQ(store.prefs().GetInt("Currency"), 400);
    EXPECT_EQ(store.prefs().GetInt("Falcon 600"), 1);
}

}  // namespace
