#pragma once
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace rl {

// The persistent key-value store: integers, floats and strings kept apart, in a SQLite database
// in the data directory. Reads come from an in-memory copy loaded at Open; every write is one
// transaction and is on disk when the call returns.
class Prefs {
public:
    Prefs();
    ~Prefs();
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    // The store the game uses.
    static Prefs& Instance();
    // $XDG_DATA_HOME/redline-moto, or ~/.local/share/redline-moto.
    static std::string DefaultDataDir();
    // File name of the database inside the data directory.
    static constexpr const char* kFileName = "prefs.sqlite";

    // Opens (creating if needed) dataDir/prefs.sqlite. Only a file SQLite reports as corrupt or not a
    // database is moved aside and a fresh one started. Any other failure (I/O error, full disk,
    // permissions, a table layout of another program) leaves the file as it is: what can be read is
    // read, the store is read only for this run and false is returned (logged). When nothing can be
    // read the store lives in memory only.
    bool Open(const std::string& dataDir);
    void Close();
    // True while writes reach a file.
    bool Persistent() const { return db_ != nullptr && !readOnly_; }
    // The file was read but is not written this run.
    bool ReadOnly() const { return db_ != nullptr && readOnly_; }
    const std::string& DatabasePath() const { return path_; }

    // A key holding another kind of value reads as the default, with a warning.
    int GetInt(const std::string& key, int defaultValue = 0) const;
    float GetFloat(const std::string& key, float defaultValue = 0) const;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    // False (logged) when the value could not be made durable; the in-memory copy still has it.
    bool SetInt(const std::string& key, int value);
    bool SetFloat(const std::string& key, float value);
    bool SetString(const std::string& key, const std::string& value);
    bool HasKey(const std::string& key) const;
    // The int under key; nullopt when absent or of another kind (no warning).
    std::optional<int> IntValue(const std::string& key) const;
    // A row was stored under key but its value could not be read (wrong type, out of range); it reads
    // as absent until written again.
    bool IsDamaged(const std::string& key) const { return damaged_.count(key) > 0; }
    // Read-modify-write of one int inside one store transaction, so a change made meanwhile by another
    // process on the same file is built on, never overwritten. change gets the stored int (nullopt when
    // absent or not an int) and returns the new value, which the in-memory copy takes in every case.
    // False (logged) when it could not be made durable.
    bool UpdateInt(const std::string& key, const std::function<int(std::optional<int>)>& change);
    // What the file holds under key as an int, read from the file itself; nullopt when the store has no
    // file, the key is absent or holds something else.
    std::optional<int> StoredInt(const std::string& key) const;
    bool DeleteKey(const std::string& key);
    bool DeleteAll();
    // Runs writes (any of the calls above) as one transaction: on disk all together or not at all.
    // When the commit fails the in-memory copy is put back as it was and false is returned. A call
    // inside writes joins the outer transaction.
    bool WriteAtomically(const std::function<void()>& writes);

private:
    using Value = std::variant<int, float, std::string>;
    template <class T>
    T Read(const std::string& key, const T& defaultValue, const char* kindName) const;
    bool Write(const std::string& key, const Value& value);
    bool Store(const std::string& key, const Value& value);
    std::optional<int> SelectInt(const std::string& key) const;
    // Each returns false with failure_ set; damaged_ tells a corrupt file from any other failure.
    bool OpenFile();
    bool OpenReadOnly();
    bool LoadAll();
    bool Exec(const char* sql);
    bool Fail(const std::string& what);
    void MoveAside();
    void FinishStatements();

    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    std::string failure_;
    bool corrupt_ = false;
    bool readOnly_ = false;
    std::set<std::string> damaged_;
    bool openTried_ = false;  // a write before any Open is a programming slip: said once
    std::string path_;
    std::map<std::string, Value> values_;
    int batchDepth_ = 0;
    bool batchFailed_ = false;
};

}  // namespace rl
