#pragma once
#include <map>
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

    // Opens (creating if needed) dataDir/prefs.sqlite. A damaged database is moved aside and a fresh
    // one started. When the directory cannot be used the store lives in memory only for this run
    // (logged) and false is returned.
    bool Open(const std::string& dataDir);
    void Close();
    // True while writes reach a file.
    bool Persistent() const { return db_ != nullptr; }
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
    bool DeleteKey(const std::string& key);
    bool DeleteAll();

private:
    using Value = std::variant<int, float, std::string>;
    template <class T>
    T Read(const std::string& key, const T& defaultValue, const char* kindName) const;
    bool Write(const std::string& key, const Value& value);
    // Each returns false with failure_ set; busy_ tells a locked store from a damaged one.
    bool OpenFile();
    bool LoadAll();
    bool Exec(const char* sql);
    bool Fail(const std::string& what);
    void MoveAside();
    void FinishStatements();

    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;
    std::string failure_;
    bool busy_ = false;
    bool openTried_ = false;  // a write before any Open is a programming slip: said once
    std::string path_;
    std::map<std::string, Value> values_;
};

}  // namespace rl
