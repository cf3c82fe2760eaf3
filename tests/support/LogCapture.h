#pragma once
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace rl::test {

// Collects every log line while alive; restores the previous sink afterwards.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    struct Line {
        LogLevel level;
        std::string text;
    };
    const std::vector<Line>& Lines() const { return lines_; }
    bool Contains(const std::string& text) const;
    bool ContainsExactly(const std::string& text) const;
    size_t Count(const std::string& text) const;
    // Lines that contain text anywhere.
    size_t CountContaining(const std::string& text) const;
    void Clear() { lines_.clear(); }

private:
    std::vector<Line> lines_;
    Log::Sink previous_;
};

}  // namespace rl::test
