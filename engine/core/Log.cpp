/*
 * Passes log messages to a sink if one is set, otherwise writes them to stderr as single lines.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace rl {

namespace {
LogLevel gLevel = LogLevel::Info;
Log::Sink gSink;

const char* LevelName(LogLevel l) {
    switch (l) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
        default: return "";
    }
}
}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
    // The sink comes before the level test, so it also receives messages that stderr would drop.
    if (gSink) {
        gSink(level, std::string(text));
        return;
    }
    if (level < gLevel) return;
    // The explicit length is needed because a string_view need not end in a null character.
    std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), int(text.size()), text.data());
}

void Log::SetLevel(LogLevel level) { gLevel = level; }
LogLevel Log::Level() { return gLevel; }

// An unknown name returns false and leaves out unchanged.
bool Log::ParseLevel(std::string_view name, LogLevel& out) {
    if (name == "info") out = LogLevel::Info;
    else if (name == "warning") out = LogLevel::Warning;
    else if (name == "error") out = LogLevel::Error;
    else if (name == "off") out = LogLevel::Off;
    else return false;
    return true;
}

Log::Sink Log::SetSink(Sink sink) {
    Sink old = std::move(gSink);
    gSink = std::move(sink);
    return old;
}

}  // namespace rl
