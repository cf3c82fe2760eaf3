/*
 * Keeps typed settings in a map in memory and mirrors each change to an SQLite table. Open checks
 * the file, prepares the statements and loads all rows; from then on the plain getters read only
 * the map. Setters change the map first and then the table, so a setting holds for the run even
 * without a usable store. UpdateInt and StoredInt go to the table itself, where another process
 * may have written. WriteAtomically groups changes into one transaction and puts the map back if
 * it fails.
 */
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

// These numbers are stored in the kind column and must equal the variant's alternative index,
// which Store writes there. Reordering either would misread existing files.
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
        // Without HOME, the user's entry in the password database supplies the directory.
        if (const passwd* pw = getpwuid(getuid())) home = pw->pw_dir;
    }
    if (home && *home) return std::string(home) + "/.local/share/redline-moto";
    Log::Warning("No home directory found; keeping game data in ./redline-moto-data");
    return "redline-moto-data";
}

bool Prefs::Open(const std::string& dataDir) {
    // Set even when opening fails, so that Write does not report a missing Open afterwards.
    openTried_ = true;
    Close();
    values_.clear();
    damaged_.clear();
    path_.clear();
    namespace fs = std::filesystem;
    std::error_code ec;
    // create_directories also returns false when the folder already exists, so is_directory
    // decides whether that was a failure.
    if (dataDir.empty() || (!fs::create_directories(dataDir, ec) && !fs::is_directory(dataDir, ec))) {
        Log::Error(Str("Preferences: cannot use the data directory \"", dataDir, "\"",
                       ec ? ": " + ec.message() : std::string(), "; settings are kept in memory for this run"));
        return false;
    }
    path_ = (fs::path(dataDir) / kFileName).string();
    if (OpenFile() && LoadAll()) return true;
    // Only a corrupt file is replaced. A lock, a missing permission or an unexpected table layout
    // leaves it in place and goes on to the read-only attempt below.
    if (corrupt_) {
        MoveAside();
        if (OpenFile() && LoadAll()) return true;
    }
    // Anything else is no reason to give up what the file holds: read it, write nothing to it.
    const std::string why = failure_;
    // The first failure's text was copied because OpenReadOnly and LoadAll may overwrite failure_.
    // False is returned even when the values load, since nothing can be saved.
    if (!corrupt_ && fs::exists(path_, ec) && OpenReadOnly() && LoadAll()) {
        Log::Error(Str("Preferences: cannot write \"", path_, "\" (", why,
                       "); it is left as it is and read only for this run, changes are kept in memory"));
        return false;
    }
    Log::Error(Str("Preferences: cannot use \"", path_, "\" (", why, "); it is left as it is and settings are kept in memory for this run"));
    Close();
    values_.clear();
    damaged_.clear();
    return false;
}

// Statements go first: sqlite3_close refuses a connection that still has unfinalized ones.
// Repeated calls do nothing more, as the pointers are null by then. The loaded values stay;
// callers clear them where needed.
void Prefs::Close() {
    FinishStatements();
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
    readOnly_ = false;
}

void Prefs::FinishStatements() {
    sqlite3_finalize(upsert_);
    sqlite3_finalize(erase_);
    sqlite3_finalize(select_);
    upsert_ = erase_ = select_ = nullptr;
}

// Reads the error code and text before Close discards the connection. The mask reduces an extended
// code to its primary one: 267 (SQLITE_CORRUPT_VTAB) & 0xff is 11, SQLITE_CORRUPT. Returning false
// lets callers leave with the same statement.
bool Prefs::Fail(const std::string& what) {
    int code = (db_ ? sqlite3_errcode(db_) : SQLITE_CANTOPEN) & 0xff;
    corrupt_ = code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
    failure_ = what + ": " + (db_ ? sqlite3_errmsg(db_) : "cannot open");
    Close();
    values_.clear();
    damaged_.clear();
    return false;
}

bool Prefs::Exec(const char* sql) {
    char* message = nullptr;
    int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
    // SQLite allocated the text, so it frees it; callers read the connection's own message
    // instead.
    sqlite3_free(message);
    return rc == SQLITE_OK;
}

bool Prefs::OpenFile() {
    corrupt_ = false;
    // SQLite usually hands back a connection even when opening fails, which is where Fail gets its
    // message.
    if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        return Fail("open");
    // A lock held by another process is waited for up to two seconds before a call fails as busy.
    sqlite3_busy_timeout(db_, 2000);
    // Checks first, writing nothing: a file that is not ours must leave this function as it came.
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr) != SQLITE_OK) return Fail("check");
    int rc = sqlite3_step(check);
    std::string verdict = rc == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(check, 0)) : "";
    sqlite3_finalize(check);
    // The check yields the single row "ok" or rows describing problems. Without a row the step
    // itself failed and Fail can classify its error; with a problem row SQLite reports no error,
    // so corrupt_ is set by hand.
    if (verdict != "ok") {
        if (rc != SQLITE_ROW) return Fail("check");
        failure_ = "integrity check: " + verdict;
        corrupt_ = true;
        Close();
        return false;
    }
    sqlite3_stmt* layout = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'prefs'", -1, &layout, nullptr) != SQLITE_OK)
        return Fail("check");
    const bool haveTable = sqlite3_step(layout) == SQLITE_ROW;
    sqlite3_finalize(layout);
    layout = nullptr;
    // Preparing alone proves that the three columns exist; no row is read. With no table yet,
    // layout stays null and finalizing it does nothing.
    if (haveTable && sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM prefs LIMIT 0", -1, &layout, nullptr) != SQLITE_OK)
        return Fail("table layout");
    sqlite3_finalize(layout);

    // WAL plus synchronous=FULL: every commit is synced to the log before the write call returns.
    sqlite3_stmt* mode = nullptr;
    if (sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &mode, nullptr) != SQLITE_OK) return Fail("journal mode");
    rc = sqlite3_step(mode);
    std::string journal = rc == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(mode, 0)) : "";
    sqlite3_finalize(mode);
    if (rc != SQLITE_ROW) return Fail("journal mode");
    if (journal != "wal") Log::Warning(Str("Preferences: the file system refused the WAL journal (", journal, "); using it anyway"));
    if (!Exec("PRAGMA synchronous=FULL")) return Fail("synchronous");
    if (!Exec("CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)"))
        return Fail("create table");
    // Prepared after the table is created, because SQLite resolves table and column names at this
    // point. The upsert overwrites the row of an existing key, so each key keeps one row.
    if (sqlite3_prepare_v2(db_,
                           "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
                           "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                           -1, &upsert_, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db_, "DELETE FROM prefs WHERE key = ?1", -1, &erase_, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db_, "SELECT kind, value FROM prefs WHERE key = ?1", -1, &select_, nullptr) != SQLITE_OK)
        return Fail("prepare");
    return true;
}

bool Prefs::OpenReadOnly() {
    // A read-only folder cannot take the WAL's side files; an immutable open reads the file alone
    // (a cleanly closed store has everything in it).
    const std::string uri = "file:" + path_;
    for (const std::string& name : {uri + "?mode=ro", uri + "?immutable=1"}) {
        // Opening alone may not touch the file; preparing the select makes SQLite read the schema,
        // so an unreadable file fails here and the next name is tried.
        if (sqlite3_open_v2(name.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK &&
            sqlite3_prepare_v2(db_, "SELECT kind, value FROM prefs WHERE key = ?1", -1, &select_, nullptr) == SQLITE_OK) {
            sqlite3_busy_timeout(db_, 2000);
            readOnly_ = true;
            return true;
        }
        std::string why = db_ ? sqlite3_errmsg(db_) : "cannot open";
        Close();
        failure_ = "read-only open: " + why;
    }
    return false;
}

// Fills values_ from the table. A row whose kind and storage type disagree is skipped with a
// warning, so one bad row does not cost the others.
bool Prefs::LoadAll() {
    sqlite3_stmt* all = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM prefs", -1, &all, nullptr) != SQLITE_OK) return Fail("read");
    int rc;
    while ((rc = sqlite3_step(all)) == SQLITE_ROW) {
        const unsigned char* keyText = sqlite3_column_text(all, 0);
        if (!keyText) continue;
        // The explicit length keeps text with embedded zero bytes whole.
        std::string key(reinterpret_cast<const char*>(keyText), size_t(sqlite3_column_bytes(all, 0)));
        int kind = sqlite3_column_int(all, 1);
        int type = sqlite3_column_type(all, 2);
        if (kind == kInt && type == SQLITE_INTEGER) {
            sqlite3_int64 v = sqlite3_column_int64(all, 2);
            // An integer outside int is not truncated: 3000000000 exceeds 2147483647, so it falls
            // through to the damaged keys.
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
        damaged_.insert(key);
        Log::Warning(Str("Preferences: stored value of \"", key, "\" is not a valid int, float or string; it reads as absent"));
    }
    // Finalized before a possible Fail, whose Close needs every statement gone; rc still holds the
    // result of the last step.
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
    // Two moves within one second would share a name, so -1, -2 and so on are tried until one is
    // free.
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

// The type must match exactly: GetFloat on a key holding the int 3 warns and returns the default,
// without converting.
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

// The map changes before the disk, so a false result still leaves the new value readable for this
// run. Inside WriteAtomically, a failed store also marks the batch, which then rolls back.
bool Prefs::Write(const std::string& key, const Value& value) {
    values_[key] = value;
    damaged_.erase(key);
    if (!db_ || readOnly_) {
        if (!openTried_) {
            openTried_ = true;
            Log::Warning(Str("Preferences: \"", key, "\" written before the store was opened; settings are kept in memory only"));
        }
        return false;
    }
    if (!Store(key, value)) {
        Log::Error(Str("Preferences: \"", key, "\" could not be stored: ", sqlite3_errmsg(db_)));
        batchFailed_ = true;
        return false;
    }
    return true;
}

// Needs the statements from OpenFile. Floats widen to double without loss, so they read back
// unchanged.
bool Prefs::Store(const std::string& key, const Value& value) {
    sqlite3_bind_text(upsert_, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(upsert_, 2, int(value.index()));
    if (auto* i = std::get_if<int>(&value)) sqlite3_bind_int(upsert_, 3, *i);
    else if (auto* f = std::get_if<float>(&value)) sqlite3_bind_double(upsert_, 3, double(*f));
    else {
        const std::string& s = std::get<std::string>(value);
        sqlite3_bind_text(upsert_, 3, s.data(), int(s.size()), SQLITE_TRANSIENT);
    }
    int rc = sqlite3_step(upsert_);
    // The reset ends the statement's run and readies it for the next key; the bindings are cleared
    // so that no old value carries over.
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
    return rc == SQLITE_DONE;
}

// Reads the table rather than the map, and gives nothing for a missing row, another kind or a
// number outside int.
std::optional<int> Prefs::SelectInt(const std::string& key) const {
    if (!select_) return std::nullopt;
    sqlite3_bind_text(select_, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
    std::optional<int> out;
    if (sqlite3_step(select_) == SQLITE_ROW && sqlite3_column_int(select_, 0) == kInt &&
        sqlite3_column_type(select_, 1) == SQLITE_INTEGER) {
        sqlite3_int64 v = sqlite3_column_int64(select_, 1);
        if (v >= INT_MIN && v <= INT_MAX) out = int(v);
    }
    // Without the reset the select would stay active and hold its read lock.
    sqlite3_reset(select_);
    sqlite3_clear_bindings(select_);
    return out;
}

std::optional<int> Prefs::StoredInt(const std::string& key) const { return db_ ? SelectInt(key) : std::nullopt; }

// Calls change exactly once on each path, with the current int or nothing if there is none. True
// means the new value was stored; within a batch it still depends on the outer commit.
bool Prefs::UpdateInt(const std::string& key, const std::function<int(std::optional<int>)>& change) {
    auto inMemory = [&] {
        auto it = values_.find(key);
        const int* v = it == values_.end() ? nullptr : std::get_if<int>(&it->second);
        return v ? std::optional<int>(*v) : std::nullopt;
    };
    if (!db_ || readOnly_) {
        Write(key, change(inMemory()));
        return false;
    }
    if (batchDepth_ > 0) {  // inside WriteAtomically: its transaction holds the read and the write
        const int value = change(SelectInt(key));
        values_[key] = value;
        damaged_.erase(key);
        if (Store(key, value)) return true;
        batchFailed_ = true;
        return false;
    }
    // IMMEDIATE takes the write lock before the read. Two processes each adding 1 to a stored 5
    // thus end at 7; if both read first, both would write 6.
    if (!Exec("BEGIN IMMEDIATE")) {
        Log::Error(Str("Preferences: \"", key, "\" could not be changed: ", sqlite3_errmsg(db_)));
        values_[key] = change(inMemory());
        return false;
    }
    // Both read and write are inside the transaction: no other writer can come between them.
    const int value = change(SelectInt(key));
    values_[key] = value;
    damaged_.erase(key);
    if (Store(key, value) && Exec("COMMIT")) return true;
    Log::Error(Str("Preferences: \"", key, "\" could not be stored: ", sqlite3_errmsg(db_)));
    // A failed store or commit can leave the transaction open, and the next BEGIN would then fail.
    // The map keeps the new value.
    Exec("ROLLBACK");
    return false;
}

bool Prefs::SetInt(const std::string& key, int value) { return Write(key, value); }
bool Prefs::SetFloat(const std::string& key, float value) { return Write(key, value); }
bool Prefs::SetString(const std::string& key, const std::string& value) { return Write(key, value); }

bool Prefs::HasKey(const std::string& key) const { return values_.count(key) > 0; }

// Unlike GetInt, tells a missing value from a default and gives no warning when the key holds
// another type.
std::optional<int> Prefs::IntValue(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    if (const int* v = std::get_if<int>(&it->second)) return *v;
    return std::nullopt;
}

bool Prefs::DeleteKey(const std::string& key) {
    values_.erase(key);
    damaged_.erase(key);
    if (!db_ || readOnly_) return false;
    // Deleting a key with no row also ends in SQLITE_DONE and counts as success.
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
    damaged_.clear();
    if (!db_ || readOnly_) return false;
    if (!Exec("DELETE FROM prefs")) {
        Log::Error(Str("Preferences: the store could not be erased: ", sqlite3_errmsg(db_)));
        return false;
    }
    return true;
}

bool Prefs::WriteAtomically(const std::function<void()>& writes) {
    if (!db_ || readOnly_) {  // nothing written to disk this run: nothing to keep together
        writes();
        return true;
    }
    // SQLite does not nest BEGIN, so an inner call joins the outer transaction. Its result covers
    // every write of the batch so far, and the outermost call commits or undoes them all.
    if (batchDepth_ > 0) {
        writes();
        return !batchFailed_;
    }
    // The copy lets the map return to its earlier state along with the table.
    const std::map<std::string, Value> before = values_;
    if (!Exec("BEGIN IMMEDIATE")) {
        Log::Error(Str("Preferences: a transaction could not be started: ", sqlite3_errmsg(db_)));
        // The callback has not run here, so neither the map nor the table has changed.
        return false;
    }
    ++batchDepth_;
    batchFailed_ = false;
    writes();
    --batchDepth_;
    if (!batchFailed_ && Exec("COMMIT")) return true;
    Log::Error(Str("Preferences: the writes of one transaction could not be stored and were undone: ", sqlite3_errmsg(db_)));
    Exec("ROLLBACK");
    values_ = before;
    batchFailed_ = false;
    return false;
}

}  // namespace rl
