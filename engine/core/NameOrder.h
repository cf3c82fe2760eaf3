#pragma once
#include <string_view>

namespace rl {

// Order of names as lists show them: character by character, digits before letters, letters
// compared ignoring case first; only names equal but for case put lowercase first. Other
// characters come before digits, by their byte value. "10" sorts before "9".
// Returns < 0 when a comes first, 0 when equal, > 0 when b comes first.
int CompareNames(std::string_view a, std::string_view b);

// Strict weak order for std::sort and ordered containers.
struct NameOrder {
    bool operator()(std::string_view a, std::string_view b) const { return CompareNames(a, b) < 0; }
};

}  // namespace rl
