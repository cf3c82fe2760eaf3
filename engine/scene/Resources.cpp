/*
 * Finds asset files under one root folder and hands out templates and text read from them. A name
 * passes a spelling check first, then ResolveAsset turns it into a real path and confirms that it
 * still lies under the root once symbolic links are followed. Templates are built through
 * SceneFile in a separate world and remembered by name, so a repeated request gets the same object
 * back. The root setting, that world and the cache sit in one shared state, and changing the root
 * empties the cache.
 */
#include "engine/scene/Resources.h"

#include <algorithm>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/Handle.h"
#include "engine/core/BoundedFile.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/scene/SceneFile.h"

namespace rl {

namespace {

struct ResourceState {
    // Empty means that AssetsRoot() searches afresh on each call; a value set here wins over the
    // environment and the folders.
    std::optional<std::filesystem::path> root;
    World templates{true};
    // Keyed by resource path without the "Resources/" prefix and the ".json" ending. A Ref can
    // come back null once its object is gone, so readers check Get() before using an entry.
    std::map<std::string, Ref<SceneObject>> cache;
};

// Never destroyed: templates may be reached from other static teardown, and the dormant world's
// objects must not outlive the handle table.
ResourceState& State() {
    static ResourceState* state = new ResourceState();
    return *state;
}

// Setting bit 0x20 folds capitals onto small letters: 'A' (0x41) becomes 'a' (0x61), while '['
// (0x5b) becomes '{' (0x7b) and stays outside the range. Bytes from 0x80 up land above 'z', so
// names with UTF-8 letters beyond ASCII count as odd.
bool OddCharacter(unsigned char c) {
    if (c >= '0' && c <= '9') return false;
    if ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') return false;
    switch (c) {
        case '_': case '-': case '.': case ' ': case '(': case ')': case '+': case '/': return false;
        default: return true;
    }
}

}  // namespace

std::filesystem::path Resources::AssetsRoot() {
    ResourceState& s = State();
    if (s.root) return *s.root;
    // A variable that is set but empty counts as unset. The folder is not tested for existence, so
    // a mistyped one shows up later as assets not found.
    if (const char* env = std::getenv("RL_ASSETS"); env && *env) return std::filesystem::path(env);
    std::error_code ec;
    std::filesystem::path cwd = std::filesystem::current_path(ec);
    std::filesystem::path here = (ec ? std::filesystem::path(".") : cwd) / "assets";
    if (std::filesystem::is_directory(here, ec)) return here;
    // Started from another folder: the assets beside the executable or a few folders above it (a build
    // tree inside the source tree).
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        std::filesystem::path dir = exe.parent_path();
        // Tries the executable's own folder and three above it: for /src/build/bin/game that is
        // /src/build/bin, /src/build, /src and /.
        for (int up = 0; up < 4 && !dir.empty(); ++up, dir = dir.parent_path()) {
            if (std::filesystem::is_directory(dir / "assets", ec)) return dir / "assets";
            // The parent of the root folder is the root folder itself, so without this the same
            // place would be tested again.
            if (dir == dir.root_path()) break;
        }
    }
#ifdef RL_SOURCE_TREE_ASSETS
    if (std::filesystem::is_directory(RL_SOURCE_TREE_ASSETS, ec)) return RL_SOURCE_TREE_ASSETS;
#endif
    // Nothing was found; the default is returned although it does not exist, so that callers have
    // a path to name in their error messages.
    return here;
}

void Resources::SetAssetsRoot(const std::filesystem::path& root) {
    if (root.empty()) State().root.reset();
    else State().root = root;
    // Cached templates are known by name alone and came from the old root. Pointers handed out by
    // LoadTemplate before this call are dead afterwards.
    ClearCache();
}

bool Resources::IsSafeRelativeName(const std::string& name, std::string* why) {
    auto refuse = [&](const char* reason) {
        if (why) *why = reason;
        return false;
    };
    if (name.empty()) return refuse("the name is empty");
    if (name.size() > 1024) return refuse("the name is too long");
    if (name[0] == '/') return refuse("absolute paths are not allowed");
    for (unsigned char c : name) {
        // The general character test below would refuse these too; testing them first gives a more
        // exact reason.
        if (c == '\\') return refuse("backslashes are not allowed");
        if (c < 0x20 || c == 0x7f) return refuse("control characters are not allowed");
        if (OddCharacter(c)) return refuse("only letters, digits, spaces and _ - . ( ) + / are allowed");
    }
    size_t start = 0;
    // The <= lets a trailing slash be seen as an empty last part: for "Cars/" start becomes 5,
    // equal to the size, and the name is refused. For "Cars" start also becomes 5, but the size is
    // 4 and the loop ends.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        std::string part = name.substr(start, end - start);
        if (part.empty()) return refuse("empty path parts are not allowed");
        if (part == "." || part == "..") return refuse("\".\" and \"..\" are not allowed");
        if (part.front() == ' ' || part.back() == ' ') return refuse("path parts may not start or end with a space");
        start = end + 1;
    }
    return true;
}

std::optional<std::filesystem::path> Resources::ResolveAsset(const std::string& relative) {
    std::string why;
    if (!IsSafeRelativeName(relative, &why)) {
        Log::Error(Str("Refused asset name \"", relative, "\": ", why));
        return std::nullopt;
    }
    namespace fs = std::filesystem;
    std::error_code ec;
    // The root has to be resolved as well: if it is itself a link, the resolved file path would
    // not begin with the unresolved root.
    fs::path root = fs::weakly_canonical(AssetsRoot(), ec);
    if (ec) root = AssetsRoot();
    fs::path file = root / relative;
    if (!fs::is_regular_file(file, ec)) {
        Log::Error(Str("Asset not found: \"", relative, "\" (looked for ", file.string(), ")"));
        return std::nullopt;
    }
    // A symbolic link inside the folder must not lead out of it either.
    fs::path real = fs::weakly_canonical(file, ec);
    if (ec) {
        Log::Error(Str("Asset \"", relative, "\" cannot be resolved: ", ec.message()));
        return std::nullopt;
    }
    // Compares whole path parts, not characters. With root /game/assets, a file in /game/assets2
    // differs at the last root part, though as plain text it would begin with the root.
    auto [rootEnd, realIt] = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
    if (rootEnd != root.end()) {
        Log::Error(Str("Refused asset name \"", relative, "\": it leads outside the assets folder"));
        return std::nullopt;
    }
    return real;
}

SceneObject* Resources::LoadTemplate(const std::string& resourcePath) {
    ResourceState& s = State();
    if (auto it = s.cache.find(resourcePath); it != s.cache.end()) {
        // An entry whose object has been destroyed is dropped and the template is loaded again
        // below. Failed loads are not remembered, so each new request tries the disk again.
        if (SceneObject* cached = it->second.Get()) return cached;
        s.cache.erase(it);
    }
    std::string why;
    // Checked before prefix and ending are added, so the message shows the name as the caller
    // wrote it.
    if (!IsSafeRelativeName(resourcePath, &why)) {
        Log::Error(Str("Refused template name \"", resourcePath, "\": ", why));
        return nullptr;
    }
    auto file = ResolveAsset("Resources/" + resourcePath + ".json");
    if (!file) return nullptr;
    SceneFile::LoadResult r = SceneFile::LoadTemplate(s.templates, *file);
    if (!r.ok() || r.roots.empty()) {
        Log::Error(Str("Template \"", resourcePath, "\" could not be loaded"));
        return nullptr;
    }
    s.cache[resourcePath] = Ref<SceneObject>(r.roots.front());
    return r.roots.front();
}

std::optional<std::string> Resources::TemplatePathOf(const SceneObject* root) {
    if (!root) return std::nullopt;
    // Compares addresses, so a child inside a template is not found, just its root.
    for (auto& [name, ref] : State().cache)
        if (ref.Get() == root) return name;
    return std::nullopt;
}

std::vector<std::string> Resources::TemplateNames(const std::string& folder) {
    std::vector<std::string> names;
    std::string dir = folder;
    while (!dir.empty() && dir.back() == '/') dir.pop_back();
    // An empty folder name, or one of slashes alone, is refused here, so the Resources folder
    // itself cannot be listed. Unlike the loaders, this returns an empty list without logging.
    if (!IsSafeRelativeName(dir)) return names;
    std::error_code ec;
    // A folder that cannot be opened sets ec and yields no entries. Subfolders are not entered,
    // and the names come without their folder.
    for (auto& e : std::filesystem::directory_iterator(AssetsRoot() / "Resources" / dir, ec))
        if (e.path().extension() == ".json") names.push_back(e.path().stem().string());
    // The directory iterator gives no promised order.
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<std::string> Resources::LoadText(const std::string& name) {
    std::string why;
    if (!IsSafeRelativeName(name, &why)) {
        Log::Error(Str("Refused text resource name \"", name, "\": ", why));
        return std::nullopt;
    }
    auto file = ResolveAsset("Resources/" + name + ".txt");
    if (!file) return std::nullopt;
    std::string text, error;
    if (!BoundedFile::Read(file->string(), text, error)) {
        Log::Error(Str("Text resource \"", name, "\" cannot be read: ", error));
        return std::nullopt;
    }
    return text;
}

void Resources::ClearCache() {
    ResourceState& s = State();
    // The objects must be destroyed before the map is cleared, since the map is what leads to
    // them.
    for (auto& [name, ref] : s.cache)
        if (SceneObject* o = ref.Get()) s.templates.DestroyImmediate(o);
    s.cache.clear();
}

}  // namespace rl
