#pragma once
#include <optional>
#include <string>

namespace Pelotan {

// The web addresses the game names (terms of use, privacy policy) are settings of the build, kept in
// ProjectSettings/WebPages.json. Opening one starts the system's opener on it, without a shell, and
// only when the player asks.
class WebPages {
public:
    // The address stored under name, if it is a plain https address.
    static std::optional<std::string> Address(const std::string& name);
    // Opens the address in the system browser; false (logged) when there is none or no opener.
    static bool Open(const std::string& name);
    static bool IsSafeAddress(const std::string& url);
};

}  // namespace Pelotan
