#pragma once
#include <filesystem>
#include <string>

namespace rl {
class SceneObject;
class World;
}  // namespace rl

namespace bikebuilder {

struct MergeCount {
    int partsBefore = 0;  // mesh parts that could be merged
    int partsAfter = 0;   // the objects they became
};

// A bike is a few dozen primitive parts, each one draw call, and where the GPU is the CPU every draw
// costs. Plain parts (an active object with only a mesh renderer, no children, not referred to by
// any component) that hang still under the same object are merged into one object per material, so
// the bike draws once per material of each moving piece. The merged meshes are written under
// `assets` as <folder>/<path of the object>_<name>.obj, with the built-in shapes at their full
// count of sides, and beside each a ".coarse.obj" from their few-sided versions for software renderers.
MergeCount MergeStillParts(rl::World& world, rl::SceneObject& root, const std::filesystem::path& assets,
                           const std::string& folder, std::string& error);

}  // namespace bikebuilder
