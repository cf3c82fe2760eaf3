#pragma once
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/prefs/Prefs.h"

namespace rl::test {

// Points the game's preference store at a fresh database in a temporary folder for one test.
class PrefsSandbox {
public:
    PrefsSandbox() {
        dir_ = std::filesystem::temp_directory_path() /
               ("rl-prefs-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        Prefs::Instance().Open(dir_.string());
        Prefs::Instance().DeleteAll();
    }
    ~PrefsSandbox() {
        Prefs::Instance().Close();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    Prefs& prefs() { return Prefs::Instance(); }

    // The keys as they are on disk, read back through SQLite itself.
    std::vector<std::string> KeysOnDisk() const {
        std::vector<std::string> keys;
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(Prefs::Instance().DatabasePath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT key FROM prefs ORDER BY key", -1, &st, nullptr) == SQLITE_OK) {
                while (sqlite3_step(st) == SQLITE_ROW) keys.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            }
            sqlite3_finalize(st);
        }
        sqlite3_close(db);
        return keys;
    }

private:
    std::filesystem::path dir_;
    static inline int counter_ = 0;
};

}  // namespace rl::test
