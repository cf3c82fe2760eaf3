#pragma once
#include <string>

#include "engine/core/Field.h"

namespace rl {
class SceneObject;
class World;
}  // namespace rl

namespace setpiecebuilder {

// Builds one set piece from its description: a tree of parts (primitive shapes with named materials,
// empty pivots, lights, repeated rows), components on any part with references to other parts of the
// same model, and a day/night material switch on every part whose material has a night look.
// Returns the root, or nullptr with error set. Component types not registered are left out with a
// line in warnings.
rl::SceneObject* BuildSetPiece(rl::World& world, const rl::Json& description, std::string& error, std::string& warnings);

// Replaces every part's "model": NAME by the parts of folder/NAME.model.json (added to the part's
// children) and adds that file's materials to the description's (the description's own win).
// False with error set when a model file is missing or not JSON.
bool ExpandModels(rl::Json& description, const std::string& folder, std::string& error);

// Builds folder/NAME.model.json on its own (a root named NAME holding the model's parts), for
// tools that bake a set piece's shape into static scenery: walk the MeshRenderers under the root
// (mesh, GetTransform().TransformPoint, SharedMaterial()). nullptr with error set on failure.
rl::SceneObject* BuildModel(rl::World& world, const std::string& folder, const std::string& name, std::string& error);

}  // namespace setpiecebuilder
