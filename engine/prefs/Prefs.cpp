#include "engine/prefs/Prefs.h"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <climits>
#include <ctime>
#include <filesystem>

#include "engine/core/Log.h"

namespace rl {

namespace {

enum Kind { kInt = 0, kFloat = 1, kString = 2 };

const char* KindName(size_t variantIndex) {
    switch (variantIndex) {
        case 0: return "an int";
        case 1: return "a float";
        default: return "a string";
    }
}

std::string Timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

}  // namespace

Prefs& Prefs::Instance() {
    static Prefs prefs;
    return prefs;
}

Prefs::Prefs() = default;
Prefs::~Prefs() { Close(); }

std::string Prefs::DefaultDataDir() {
    // XDG says a relative XDG_DATA_HOME is to be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') return std::string(xdg) + "/redline-moto";
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        if (const passwd* pw = getpwuid(getuid())) home = pw->pw_dir;
    }
    if (home && *home) return std::string(home) + "/.local/share/redline-moto";
    Log::Warning("No home directory found; keeping game data in ./redline-moto-data");
    return "redline-moto-data";
}

bool Prefs::Open(const std::string& dataDir) {
    openTried_ = true;
    Close();
    values_.clear();
    path_.clear();
    namespace fs = std::filesystem;
    std::error_code ec;
    if (dataDir.empty() || (!fs::create_directories(dataDir, ec) && !fs::is_directory(dataDir))) {
        Log::Error(Str("Preferences: cannot use the data directory \"", dataDir, "\"",
                       ec ? ": " + ec.message() : std::string(), "; settings are kept in memory for this run"));
        return false;
    }
    path_ = (fs::path(dataDir) / kFileName).string();
    if (OpenFile() && LoadAll()) return true;
    if (!busy_) {
        MoveAside();
        if (OpenFile() && LoadAll()) return true;
    }
    Log::Error(Str("Preferences: cannot use \"", path_, "\" (", failure_, "); settings are kept in memory for this run"));
    Close();
    values_.clear();
    return false;
}

void Prefs::Close() {
    FinishStatements();
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

void Prefs::FinishStatements() {
    sqlite3_finalize(upsert_);
    sqlite3_finalize(erase_);
    upsert_ = erase_ = nullptr;
}

bool Prefs::Fail(const std::string& what) {
    int code = db_ ? sqlite3_errcode(db_) : SQLITE_CANTOPEN;
    busy_ = code == SQLITE_BUSY || code == SQLITE_LOCKED;
    failure_ = what + ": " + (db_ ? sqlite3_errmsg(db_) : "cannot open");
    Close();
    values_.clear();
    return false;
}

bool Prefs::Exec(const char* sql) {
    char* message = nullptr;
    int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
    sqlite3_free(message);
    return rc == SQLITE_OK;
}

bool Prefs::OpenFile() {
    busy_ = false;
    if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        return Fail("open");
    sqlite3_busy_timeout(db_, 2000);
    // WAL plus synchronous=FULL: every commit is synced to the log before the write call returns.
    sqlite3_stmt* mode = nullptr;
    if (sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &mode, nullptr) != SQLITE_OK) return Fail("journal mode");
    int rc = sqlite3_step(mode);
    std::string journal = rc == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(mode, 0)) : "";
    sqlite3_finalize(mode);
    if (rc != SQLITE_ROW) return Fail("journal mode");
    if (journal != "wal") Log::Warning(Str("Preferences: the file system refused the WAL journal (", journal, "); using it anyway"));
    if (!Exec("PRAGMA synchronous=FULL")) return Fail("synchronous");

    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr) != SQLITE_OK) return Fail("check");
    rc = sqlite3_step(check);
    std::string verdict = rc == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(check, 0)) : "";
    sqlite3_finalize(check);
    if (verdict != "ok") {
        if (rc != SQLITE_ROW) return Fail("check");
        failure_ = "integrity check: " + verdict;
        Close();
        return false;
    }
    if (!Exec("CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)"))
        return Fail("create table");
    if (sqlite3_prepare_v2(db_,
                           "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
                           "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                           -1, &upsert_, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db_, "DELETE FROM prefs WHERE key = ?1", -1, &erase_, nullptr) != SQLITE_OK)
        return Fail("prepare");
    return true;
}

bool Prefs::LoadAll() {
    sqlite3_stmt* all = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM prefs", -1, &all, nullptr) != SQLITE_OK) return Fail("read");
    int rc;
    while ((rc = sqlite3_step(all)) == SQLITE_ROW) {
        std::string key = reinterpret_cast<const char*>(sqlite3_column_text(all, 0));
        int kind = sqlite3_column_int(all, 1);
        int type = sqlite3_column_type(all, 2);
        if (kind == kInt && type == SQLITE_INTEGER) {
            sqlite3_int64 v = sqlite3_column_int64(all, 2);
            if (v >= INT_MIN && v <= INT_MAX) {
                values_[key] = int(v);
                continue;
            }
        } else if (kind == kFloat && (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
            values_[key] = float(sqlite3_column_double(all, 2));
            continue;
        } else if (kind == kString && type == SQLITE_TEXT) {
            values_[key] = std::string(reinterpret_cast<const char*>(sqlite3_column_text(all, 2)), size_t(sqlite3_column_bytes(all, 2)));
            continue;
        }
        Log::Warning(Str("Preferences: stored value of \"", key, "\" is not a valid int, float or string; it reads as absent"));
    }
    sqlite3_finalize(all);
    if (rc != SQLITE_DONE) return Fail("read");
    return true;
}

void Prefs::MoveAside() {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::exists(path_, ec)) return;
    std::string base = path_ + ".damaged-" + Timestamp();
    std::string target = base;
    for (int n = 1; fs::exists(target, ec); ++n) target = base + "-" + std::to_string(n);
    fs::rename(path_, target, ec);
    if (ec) {
        Log::Error(Str("Preferences: \"", path_, "\" is damaged (", failure_, ") and cannot be moved aside: ", ec.message()));
        return;
    }
    // The journal belongs with the file it was written for.
    for (const char* side : {"-wal", "-shm"}) {
        std::error_code sideEc;
        if (fs::exists(path_ + side, sideEc)) fs::rename(path_ + side, target + side, sideEc);
    }
    Log::Error(Str("Preferences: \"", path_, "\" is damaged (", failure_, "); it was moved to \"", target,
                   "\" and a fresh store was started"));
}

template <class T>
T Prefs::Read(const std::string& key, const T& defaultValue, const char* kindName) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (const T* v = std::get_if<T>(&it->second)) return *v;
    Log::Warning(Str("Preferences: \"", key, "\" holds ", KindName(it->second.index()), ", not ", kindName,
                     "; reading the default"));
    return defaultValue;
}

int Prefs::GetInt(const std::string& key, int defaultValue) const { return Read<int>(key, defaultValue, "an int"); }
float Prefs::GetFloat(const std::string& key, float defaultValue) const { return Read<float>(key, defaultValue, "a float"); }
std::string Prefs::GetString(const std::string& key, const std::string& defaultValue) const {
    return Read<std::string>(key, defaultValue, "a string");
}

bool Prefs::Write(const std::string& key, const Value& value) {
    values_[key] = value;
    if (!db_) {
        if (!openTried_) {
            openTried_ = true;
            Log::Warning(Str("Preferences: \"", key, "\" written before the store was opened; settings are kept in memory only"));
        }
        return false;
    }
    sqlite3_bind_text(upsert_, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(upsert_, 2, int(value.index()));
    if (auto* i = std::get_if<int>(&value)) sqlite3_bind_int(upsert_, 3, *i);
    else if (auto* f = std::get_if<float>(&value)) sqlite3_bind_double(upsert_, 3, double(*f));
    else {
        const std::string& s = std::get<std::string>(value);
        sqlite3_bind_text(upsert_, 3, s.data(), int(s.size()), SQLITE_TRANSIENT);
    }
    int rc = sqlite3_step(upsert_);
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
    if (rc != SQLITE_DONE) {
        Log::Error(Str("Preferences: \"", key, "\" could not be stored: ", sqlite3_errmsg(db_)));
        return false;
    }
    return true;
}

bool Prefs::SetInt(const std::string& key, int value) { return Write(key, value); }
bool Prefs::SetFloat(const std::string& key, float value) { return Write(key, value); }
bool Prefs::SetString(const std::string& key, const std::string& value) { return Write(key, value); }

bool Prefs::HasKey(const std::string& key) const { return values_.count(key) > 0; }

bool Prefs::DeleteKey(const std::string& key) {
    values_.erase(key);
    if (!db_) return false;
    sqlite3_bind_text(erase_, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(erase_);
    sqlite3_reset(erase_);
    sqlite3_clear_bindings(erase_);
    if (rc != SQLITE_DONE) {
        Log::Error(Str("Preferences: \"", key, "\" could not be deleted: ", sqlite3_errmsg(db_)));
        return false;
    }
    return true;
}

bool Prefs::DeleteAll() {
    values_.clear();
    if (!db_) return false;
    if (!Exec("DELETE FROM prefs")) {
        Log::Error(Str("Preferences: the store could not be erased: ", sqlite3_errmsg(db_)));
        return false;
    }
    return true;
}

}  // namespace rl
