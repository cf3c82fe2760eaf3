#include "game/race/TransformNameComparer.h"

#include <cctype>
#include <string>

namespace Pelotan {

namespace {

// Primary weight of a character: other signs, then digits, then letters regardless of case.
int PrimaryWeight(unsigned char c) {
    if (std::isdigit(c)) return 1000 + c;
    if (std::isalpha(c)) return 2000 + std::tolower(c);
    return c;
}

int CompareText(const std::string& a, const std::string& b) {
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t k = 0; k < n; ++k) {
        int wa = PrimaryWeight(static_cast<unsigned char>(a[k]));
        int wb = PrimaryWeight(static_cast<unsigned char>(b[k]));
        if (wa != wb) return wa < wb ? -1 : 1;
    }
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    // Same letters: lowercase first at the first difference in case.
    for (size_t k = 0; k < n; ++k) {
        bool la = std::islower(static_cast<unsigned char>(a[k])) != 0;
        bool lb = std::islower(static_cast<unsigned char>(b[k])) != 0;
        if (la != lb) return la ? -1 : 1;
    }
    return 0;
}

}  // namespace

int TransformNameComparer::Compare(const rl::SceneObject& x, const rl::SceneObject& y) const {
    return CompareText(x.Name(), y.Name());
}

}  // namespace Pelotan
