/*
 * Turns a page name into a web address from the project settings and hands it to the desktop's
 * opener as a separate process. Open asks Address for the text, and Address returns it only after
 * IsSafeAddress accepts it, so the spawn call gets no unchecked string. A missing file, a bad
 * entry or a failed spawn is logged and ends in nullopt or false.
 */
#include "game/menu/WebPages.h"

#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/scene/Resources.h"

extern char** environ;

namespace Pelotan {

bool WebPages::IsSafeAddress(const std::string& url) {
    if (!url.starts_with("https://") || url.size() <= 8 || url.size() > 2000) return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c >= 0x7f || c == '"' || c == '\'' || c == '\\' || c == '`') return false;
    return true;
}

std::optional<std::string> WebPages::Address(const std::string& name) {
    auto file = rl::Resources::ResolveAsset("ProjectSettings/WebPages.json");
    if (!file) {
        rl::Log::Warning("ProjectSettings/WebPages.json is missing: no web addresses");
        return std::nullopt;
    }
    // An unreadable file, broken JSON, an absent name and a value that is not a string all throw,
    // and share the one catch below.
    try {
        std::ifstream in(*file);
        nlohmann::json j = nlohmann::json::parse(in);
        std::string url = j.at(name).get<std::string>();
        if (IsSafeAddress(url)) return url;
        rl::Log::Error(rl::Str("ProjectSettings/WebPages.json: \"", name, "\" is not a plain https address"));
    } catch (const std::exception& e) {
        rl::Log::Error(rl::Str("ProjectSettings/WebPages.json: ", name, ": ", e.what()));
    }
    return std::nullopt;
}

bool WebPages::Open(const std::string& name) {
    std::optional<std::string> url = Address(name);
    if (!url) return false;
    // The address is one argument of the opener; no shell sees it.
    std::string program = "xdg-open";
    char* argv[] = {program.data(), url->data(), nullptr};
    pid_t pid = 0;
    // Searches PATH for the program and returns an error number directly, zero meaning the process
    // was started.
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) {
        rl::Log::Warning(rl::Str("No browser opener (xdg-open) to show ", *url));
        return false;
    }
    // The opener usually returns at once; it is not waited for, the game goes on.
    int status = 0;
    waitpid(pid, &status, WNOHANG);
    rl::Log::Info(rl::Str("Opened ", *url, " in the browser"));
    return true;
}

}  // namespace Pelotan
