/*
 * Writes numbers as text, in a general form or by formats such as "N2", "F1" or "00.0". FormatReal
 * expands the value into exact decimal Digits, rounds them to the type's significant digits and,
 * for fixed formats, again to the wanted decimals. General or Fixed then writes the digits out.
 * Integers share the formats but are never rounded. The decimal point and the comma are fixed
 * characters, whatever the locale.
 */
#include "engine/core/NumberFormat.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <set>

#include "engine/core/Log.h"

namespace rl::NumberFormat {

namespace {

// Few enough digits to hide binary noise, so 0.1f prints as 0.1. They are also too few to
// guarantee that the text reads back as the same value.
constexpr int kFloatDigits = 7;
constexpr int kDoubleDigits = 15;

// A non-negative decimal 0.d1d2d3... x 10^point, held as its digits (no leading or trailing zeros;
// empty means zero). Rounding works on these exact digits, so midpoints are seen as midpoints.
struct Digits {
    // 12.5 is held as "125" with point 2, and 0.05 as "5" with point -1.
    std::string d;
    int point = 0;

    bool Zero() const { return d.empty(); }

    // The exact decimal expansion of |v| (v finite).
    static Digits Of(double v) {
        v = std::fabs(v);
        Digits out;
        if (v == 0) return out;
        int exp2 = 0;
        std::frexp(v, &exp2);
        // A double is m * 2^(exp2 - 53): at most 53 - exp2 decimals make it exact.
        int decimals = exp2 >= 53 ? 0 : 53 - exp2;
        // Up to 309 integer digits and 1127 decimals (the smallest subnormal). to_chars writes the
        // same exact expansion printf's "%.*f" does, for a fraction of the work.
        char buf[1500];
        auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
        if (r.ec != std::errc()) return out;
        const int n = int(r.ptr - buf);
        out.d.reserve(size_t(n));
        int intDigits = 0;
        bool seenPoint = false;
        for (int i = 0; i < n; ++i) {
            char c = buf[i];
            if (c == '.') {
                seenPoint = true;
                continue;
            }
            if (!seenPoint) ++intDigits;
            out.d.push_back(c);
        }
        out.point = intDigits;
        out.Trim();
        return out;
    }

    static Digits OfInteger(unsigned long long v) {
        Digits out;
        out.d = std::to_string(v);
        // The point is set before trimming, so 1200 becomes "12" with point 4.
        out.point = int(out.d.size());
        out.Trim();
        return out;
    }

    // Each leading zero removed lowers the point: "005" with point 1 becomes "5" with point -1.
    // Trailing zeros go without moving it.
    void Trim() {
        size_t lead = 0;
        while (lead < d.size() && d[lead] == '0') ++lead;
        d.erase(0, lead);
        point -= int(lead);
        while (!d.empty() && d.back() == '0') d.pop_back();
        if (d.empty()) point = 0;
    }

    // Keeps the first `keep` digits, rounding half up on the magnitude (away from zero).
    void RoundAt(int keep) {
        if (keep >= int(d.size())) return;
        // The first dropped digit would be a zero ahead of the stored ones, so the result is zero:
        // 0.004 to one decimal has keep = -2 + 1 = -1.
        if (keep < 0) {
            d.clear();
            point = 0;
            return;
        }
        // keep may be 0 here: 0.6 to no decimals drops its one digit, rounds up and becomes 1.
        bool up = d[size_t(keep)] >= '5';
        d.resize(size_t(keep));
        if (up) {
            // Carries through nines. 9.96 to one decimal keeps "99", which turns to "00"; a 1 goes
            // in front and the point moves from 1 to 2, giving 10.
            int i = keep - 1;
            while (i >= 0 && d[size_t(i)] == '9') d[size_t(i--)] = '0';
            if (i >= 0) d[size_t(i)]++;
            else {
                d.insert(d.begin(), '1');
                ++point;
            }
        }
        Trim();
    }
    void RoundToSignificant(int n) { RoundAt(n); }
    void RoundToDecimals(int k) { RoundAt(point + k); }

    // Digit at a position counted from the decimal point: 0 is the units, -1 the first decimal.
    char At(int place) const {
        // Places outside the stored digits read as '0', which restores trimmed zeros. For 12.5,
        // place 1 gives '1', place -1 gives '5' and place -2 gives '0'.
        int i = point - 1 - place;
        return i >= 0 && i < int(d.size()) ? d[size_t(i)] : '0';
    }
};

struct Spec {
    enum class Kind { General, Fixed } kind = Kind::General;
    int minInteger = 1;
    int decimals = 0;
    bool groups = false;
};

bool ParseCount(std::string_view s, int& out) {
    // At most two digits, which limits a format to 99 decimals.
    if (s.empty() || s.size() > 2) return false;
    out = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        out = out * 10 + (c - '0');
    }
    return true;
}

// Logs each unknown format once, since the same call may repeat many times. std::less<> lets the
// set be searched with a string_view.
void ReportUnknown(std::string_view format) {
    static std::mutex m;
    static std::set<std::string, std::less<>> reported;
    std::lock_guard<std::mutex> lock(m);
    if (reported.count(format)) return;
    reported.emplace(format);
    Log::Error(Str("Unknown number format \"", format, "\"; using the general format"));
}

// "N2" writes 1234.5 as 1,234.50. "00.0" asks for at least two integer digits and one decimal, so
// 3.14 becomes 03.1. A bad format is reported and falls back to the general form.
Spec Parse(std::string_view f) {
    Spec s;
    if (f.empty() || f == "G" || f == "g") return s;
    if ((f[0] == 'N' || f[0] == 'n' || f[0] == 'F' || f[0] == 'f') && f.size() > 1) {
        int k = 0;
        if (ParseCount(f.substr(1), k)) {
            s.kind = Spec::Kind::Fixed;
            s.decimals = k;
            s.groups = f[0] == 'N' || f[0] == 'n';
            return s;
        }
    } else if (f[0] == '0') {
        size_t dot = f.find('.');
        std::string_view whole = f.substr(0, dot);
        std::string_view frac = dot == std::string_view::npos ? std::string_view{} : f.substr(dot + 1);
        // Both parts must be zeros only, and a point needs at least one zero after it, so "0." is
        // refused.
        bool ok = whole.find_first_not_of('0') == std::string_view::npos &&
                  frac.find_first_not_of('0') == std::string_view::npos &&
                  !(dot != std::string_view::npos && frac.empty());
        if (ok) {
            s.kind = Spec::Kind::Fixed;
            s.minInteger = int(whole.size());
            s.decimals = int(frac.size());
            return s;
        }
    }
    ReportUnknown(f);
    return s;
}

std::string Fixed(const Digits& v, bool negative, const Spec& s) {
    std::string out;
    // The sign is dropped once rounding has reached zero: -0.04 with "F1" gives 0.0.
    if (negative && !v.Zero()) out.push_back('-');
    int intDigits = v.point > 0 ? v.point : 0;
    int width = intDigits > s.minInteger ? intDigits : s.minInteger;
    for (int place = width - 1; place >= 0; --place) {
        out.push_back(v.At(place));
        if (s.groups && place > 0 && place % 3 == 0) out.push_back(',');
    }
    if (s.decimals > 0) {
        out.push_back('.');
        for (int place = -1; place >= -s.decimals; --place) out.push_back(v.At(place));
    }
    return out;
}

std::string General(const Digits& v, bool negative, int precision) {
    if (v.Zero()) return "0";
    std::string out = negative ? "-" : "";
    int exponent = v.point - 1;
    // With 7 digits, 1234567 is written plainly and 12345678 becomes 1.234568E+07. At the small
    // end 0.0001 stays plain and 0.00001 becomes 1E-05.
    if (exponent >= precision || exponent < -4) {
        out.push_back(v.d[0]);
        if (v.d.size() > 1) {
            out.push_back('.');
            out.append(v.d, 1, std::string::npos);
        }
        char e[16];
        std::snprintf(e, sizeof e, "E%c%02d", exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
        return out + e;
    }
    if (v.point <= 0) {
        out += "0.";
        // Zeros between the point and the first digit: 0.05 has point -1 and needs one.
        out.append(size_t(-v.point), '0');
        return out + v.d;
    }
    for (int place = v.point - 1; place >= 0; --place) out.push_back(v.At(place));
    if (int(v.d.size()) > v.point) {
        out.push_back('.');
        out.append(v.d, size_t(v.point), std::string::npos);
    }
    return out;
}

std::string FormatReal(double value, std::string_view format, int significant) {
    // NaN and infinity ignore the format and must leave here, because Digits::Of needs a finite
    // value.
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    Spec s = Parse(format);
    Digits d = Digits::Of(value);
    // Rounding to significant digits first makes a fixed format round the number a reader would
    // see. 0.35f is really 0.34999999..., so "F1" gives 0.4 and not 0.3.
    d.RoundToSignificant(significant);
    bool negative = std::signbit(value);
    if (s.kind == Spec::Kind::General) return General(d, negative, significant);
    d.RoundToDecimals(s.decimals);
    return Fixed(d, negative, s);
}

}  // namespace

std::string Format(float value, std::string_view format) { return FormatReal(double(value), format, kFloatDigits); }
std::string Format(double value, std::string_view format) { return FormatReal(value, format, kDoubleDigits); }

std::string FormatInteger(long long value, std::string_view format) {
    Spec s = Parse(format);
    bool negative = value < 0;
    // Through unsigned so the most negative value has a magnitude too.
    unsigned long long magnitude = negative ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    Digits d = Digits::OfInteger(magnitude);
    // Integers in the general form keep all their digits and never use an exponent.
    if (s.kind == Spec::Kind::General) return (negative ? "-" : "") + std::to_string(magnitude);
    return Fixed(d, negative, s);
}

std::string ToText(float value) { return Format(value, ""); }
std::string ToText(double value) { return Format(value, ""); }

std::string ClockText(int first, int second, int third) {
    // Race clocks are written every frame: parts of two digits skip the general formatter.
    std::string out;
    // Three two-digit parts and two colons make 8 characters.
    out.reserve(8);
    for (int part : {first, second, third}) {
        if (!out.empty()) out += ':';
        if (part >= 0 && part < 100) {
            out += char('0' + part / 10);
            out += char('0' + part % 10);
        } else {
            // A part outside 0 to 99 is not cut: 125 is written in full.
            out += Format(part, "00");
        }
    }
    return out;
}

}  // namespace rl::NumberFormat
