#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Field.h"

namespace rl {

class SceneObject;
class World;

// Scene and template files. A scene is {"objects": [object, ...]}, a template {"root": object}:
//   {"id": 1, "name": "Bike", "tag": "Player", "layer": "Default" or 0, "active": true,
//    "position": [x, y, z], "rotation": [x, y, z] (Euler degrees) or [x, y, z, w], "scale": [x, y, z],
//    "components": [{"type": "Rigidbody", "id": 7, "enabled": true, "fields": {...}}],
//    "children": [object, ...]}
// References are {"ref": id} to an object or component id of the same file; null is empty.
// Component fields are read and written only through each type's declared field list.
class SceneFile {
public:
    struct LoadResult {
        std::vector<SceneObject*> roots;  // in file order; empty on failure
        std::vector<std::string> errors;  // "file: json.path: what was expected, what was found"
        bool ok() const { return errors.empty(); }
    };

    // Loads into world with creation and enable calls in hierarchy order once everything is read.
    // On any error nothing is left in the world and every error is logged.
    static LoadResult LoadScene(World& world, const std::filesystem::path& file);
    static LoadResult LoadTemplate(World& world, const std::filesystem::path& file);
    // The same from a parsed document; sourceName prefixes the error messages.
    static LoadResult LoadSceneJson(World& world, const Json& doc, const std::string& sourceName);
    static LoadResult LoadTemplateJson(World& world, const Json& doc, const std::string& sourceName);
    // Parses text first (bad JSON is reported with its byte position).
    static LoadResult LoadSceneText(World& world, const std::string& text, const std::string& sourceName);

    // Every root of the world (objects not destroyed), or the given roots, as a scene document.
    static Json SaveWorld(const World& world);
    static Json SaveScene(const std::vector<const SceneObject*>& roots);
    static Json SaveTemplate(const SceneObject& root);
    // Writes pretty JSON; false (logged) on failure.
    static bool WriteFile(const Json& doc, const std::filesystem::path& file);
};

}  // namespace rl
