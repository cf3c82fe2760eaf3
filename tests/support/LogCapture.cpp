/*
 * Replaces the log's sink for the lifetime of the object and answers queries by scanning the
 * collected lines from the start.
 */
#include "tests/support/LogCapture.h"

namespace rl::test {

LogCapture::LogCapture() {
    // The sink holds this, so the capture must stay at the same address while it is installed.
    previous_ = Log::SetSink([this](LogLevel l, const std::string& t) { lines_.push_back({l, t}); });
}

// Overlapping captures must end in reverse order, as each puts back the sink it found.
LogCapture::~LogCapture() { Log::SetSink(previous_); }

bool LogCapture::Contains(const std::string& text) const {
    for (auto& l : lines_)
        if (l.text.find(text) != std::string::npos) return true;
    return false;
}

bool LogCapture::ContainsExactly(const std::string& text) const { return Count(text) > 0; }

size_t LogCapture::Count(const std::string& text) const {
    size_t n = 0;
    for (auto& l : lines_)
        if (l.text == text) ++n;
    return n;
}

size_t LogCapture::CountContaining(const std::string& text) const {
    size_t n = 0;
    for (auto& l : lines_)
        if (l.text.find(text) != std::string::npos) ++n;
    return n;
}

}  // namespace rl::test
