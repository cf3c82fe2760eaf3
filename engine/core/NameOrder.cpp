#include "engine/core/NameOrder.h"

namespace rl {

namespace {
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool IsUpper(unsigned char c) { return c >= 'A' && c <= 'Z'; }
bool IsLower(unsigned char c) { return c >= 'a' && c <= 'z'; }

// Primary weight: other characters, then digits, then letters (case folded), then non-ASCII bytes.
int Weight(unsigned char c) {
    if (IsUpper(c)) c = static_cast<unsigned char>(c - 'A' + 'a');
    if (IsDigit(c)) return 256 + c;
    if (IsLower(c)) return 512 + c;
    if (c >= 128) return 768 + c;
    return c;
}
}  // namespace

int CompareNames(std::string_view a, std::string_view b) {
    size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        int wa = Weight(static_cast<unsigned char>(a[i])), wb = Weight(static_cast<unsigned char>(b[i]));
        if (wa != wb) return wa < wb ? -1 : 1;
    }
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    // Equal but for case: the first difference decides, lowercase first.
    for (size_t i = 0; i < n; ++i) {
        unsigned char ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[i]);
        if (ca != cb) return IsLower(ca) ? -1 : 1;
    }
    return 0;
}

}  // namespace rl
