#pragma once
#include <functional>
#include <sstream>
#include <string>
#include <string_view>

namespace rl {

enum class LogLevel { Info = 0, Warning = 1, Error = 2, Off = 3 };

// The game's log: one line per message to stderr, at or above the current level.
// Tests attach a sink to read back exact texts.
class Log {
public:
    using Sink = std::function<void(LogLevel, const std::string&)>;

    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }
    static void Write(LogLevel level, std::string_view text);

    static void SetLevel(LogLevel level);
    static LogLevel Level();
    static bool ParseLevel(std::string_view name, LogLevel& out);
    // Replaces the sink (stderr by default); returns the previous one. An empty sink restores stderr.
    static Sink SetSink(Sink sink);
};

// Concatenates streamable values: Log::Info(Str("Loading ", name, " : ", value)).
template <class... T>
std::string Str(const T&... parts) {
    std::ostringstream s;
    (s << ... << parts);
    return s.str();
}

}  // namespace rl
