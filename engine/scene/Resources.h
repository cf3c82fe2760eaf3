#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace rl {

class SceneObject;

// Game assets under one root folder (env RL_ASSETS, else ./assets, else an assets folder beside the
// executable or up to three folders above it, else the assets of the source tree it was built from). Every name that comes from a
// file or from stored preferences is resolved inside that root: absolute paths, "..", backslashes
// and control or other odd characters are refused with a logged error and read as not found.
class Resources {
public:
    static std::filesystem::path AssetsRoot();
    // An empty path goes back to RL_ASSETS / ./assets. Forgets loaded templates.
    static void SetAssetsRoot(const std::filesystem::path& root);

    // assets/<relative> when the name is acceptable and the file exists; nullopt (logged) otherwise.
    static std::optional<std::filesystem::path> ResolveAsset(const std::string& relative);
    // The same name check without touching the disk.
    static bool IsSafeRelativeName(const std::string& relative, std::string* why = nullptr);

    // The root of the template assets/Resources/<resourcePath>.json, loaded once and kept in a
    // dormant world (no calls ever run there). Copy it with World::Instantiate. nullptr (logged)
    // when the name is refused, the file is missing or it does not load.
    static SceneObject* LoadTemplate(const std::string& resourcePath);
    // The resource path of a loaded template's root ("PlayerVehicles/Falcon600"), so that references
    // to templates can be saved by name; nullopt for anything else.
    static std::optional<std::string> TemplatePathOf(const SceneObject* root);
    // Names of the templates in assets/Resources/<folder> (no extension), sorted; empty when none.
    static std::vector<std::string> TemplateNames(const std::string& folder);
    // The text of assets/Resources/<name>.txt, or nullopt (logged).
    static std::optional<std::string> LoadText(const std::string& name);

    // Forgets every loaded template (tests, tools reloading files).
    static void ClearCache();
};

}  // namespace rl
