#pragma once
#include <array>
#include <filesystem>
#include <string>

namespace rl {

// The project's physics layer names, index 0..31. Built-in: "Default" 0, "TransparentFX" 1,
// "Ignore Raycast" 2, "Water" 4, "UI" 5. Project names come from assets/ProjectSettings/Layers.json:
//   {"layers": {"Ground": 8, "IgnoreCollision": 9, ...}, ...}
// (other keys of that file, such as the collision matrix, belong to physics and are ignored here).
class LayerNames {
public:
    static constexpr int kCount = 32;

    // The table the game uses; loads Layers.json from the assets root on first use.
    static LayerNames& Instance();

    LayerNames();  // built-in names only
    // Replaces the project names with the file's; false (logged) when it cannot be read, keeping
    // the built-in names.
    bool Load(const std::filesystem::path& file);
    // Back to the built-in names only.
    void Reset();
    // Names a project layer (index 0..31); false (logged) on a bad index or a name already used.
    bool SetName(int index, const std::string& name);

    // -1 for an unknown name.
    int NameToLayer(const std::string& name) const;
    // "" for an unnamed or out-of-range index.
    std::string LayerToName(int index) const;
    // Bit mask of the named layers; unknown names are logged and skipped.
    unsigned Mask(std::initializer_list<std::string> names) const;

private:
    std::array<std::string, kCount> names_;
};

}  // namespace rl
