#include "engine/core/Time.h"

#include <charconv>
#include <cmath>

namespace rl {

double Time::Seconds(float seconds) {
    if (!std::isfinite(seconds)) return double(seconds);
    // The shortest text that reads back as this float is the decimal the author meant.
    char buf[32];
    auto written = std::to_chars(buf, buf + sizeof buf, seconds);
    double out = double(seconds);
    if (written.ec == std::errc()) std::from_chars(buf, written.ptr, out);
    return out;
}

}  // namespace rl
