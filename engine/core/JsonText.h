#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace rl {

// Parses JSON text from outside the program without letting it crash us: nesting deeper than any
// game file needs is refused (our readers and the JSON type recurse), and every failure of the
// parser (syntax, a number beyond the double range such as 1e400) becomes an error text naming the
// byte where it happened.
class JsonText {
public:
    static constexpr int kMaxDepth = 128;

    static std::optional<nlohmann::json> Parse(const std::string& text, std::string& error, int maxDepth = kMaxDepth);
    // Reads a file (BoundedFile's limit) and parses it; error is prefixed with nothing, the caller
    // names the file.
    static std::optional<nlohmann::json> ReadFile(const std::string& path, std::string& error, int maxDepth = kMaxDepth);
    // A number within the float range; false for anything else (1e300 would become infinity).
    static bool ReadFloat(const nlohmann::json& j, float& out);
};

}  // namespace rl
