#pragma once
#include <concepts>
#include <string>
#include <string_view>

namespace rl::NumberFormat {

// Numbers to text in the invariant culture ("." decimal point, "," between groups of three).
// Formats understood:
//   ""  or "G"        general: up to 7 significant digits for a float, 15 for a double, trailing zeros
//                     dropped, exponent form ("1E+07", "1E-05") for very large or small values
//   "N<k>"            group separators and exactly k decimals ("N0": 1234567 -> "1,234,567")
//   "F<k>"            exactly k decimals, no group separators
//   "000", "0.00"...  at least as many integer digits as zeros before the point (leading zeros
//                     added), exactly as many decimals as zeros after it
// Limited digits round midpoints away from zero; a float is first rounded to 7 significant digits
// and a double to 15. A value that rounds to zero has no minus sign. Unknown formats are logged
// once and fall back to the general format.
std::string Format(float value, std::string_view format);
std::string Format(double value, std::string_view format);
std::string FormatInteger(long long value, std::string_view format);
template <std::integral I>
    requires(!std::same_as<I, bool>)
std::string Format(I value, std::string_view format) {
    return FormatInteger(static_cast<long long>(value), format);
}

// The general format, as plain concatenation writes numbers.
std::string ToText(float value);
std::string ToText(double value);
template <std::integral I>
    requires(!std::same_as<I, bool>)
std::string ToText(I value) {
    return FormatInteger(static_cast<long long>(value), "");
}

// "{0:00}:{1:00}:{2:00}": each part formatted on its own, so a negative part keeps its own sign.
std::string ClockText(int first, int second, int third);

}  // namespace rl::NumberFormat
