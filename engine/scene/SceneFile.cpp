/*
 * Loads scene and template documents into a world and writes them back out. The loading calls end
 * in Finish, which logs the errors and, if there are none, hands the new roots to the world with
 * Adopt. SceneReader does the parsing and building, SceneWriter the saving; this code joins them
 * to files and text. Building and adopting are separate steps, so a caller that needs to do work
 * between them can call SceneReader::Build itself.
 */
#include "engine/scene/SceneFile.h"

#include <fstream>
#include <sstream>
#include <unordered_map>

#include "engine/core/BoundedFile.h"
#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/SceneReader.h"
#include "engine/scene/SceneWriter.h"

namespace rl {

namespace {

// Both failures, reading and parsing, go into the caller's list with the file name in front; the
// result is then empty and nothing has been logged yet.
std::optional<Json> ReadJsonFile(const std::filesystem::path& file, std::vector<std::string>& errors) {
    std::string text, parseError;
    if (!BoundedFile::Read(file.string(), text, parseError)) {
        errors.push_back(file.string() + ": " + parseError);
        return std::nullopt;
    }
    std::optional<Json> doc = SceneReader::Parse(text, parseError);
    if (!doc) errors.push_back(file.string() + ": " + parseError);
    return doc;
}

// Adoption waits until the whole document is known to be good. With errors present the roots are
// left alone; Build has already removed what it made.
SceneFile::LoadResult Finish(World& world, SceneFile::LoadResult r) {
    for (const std::string& e : r.errors) Log::Error(e);
    if (r.ok())
        for (SceneObject* root : r.roots) world.Adopt(*root);
    return r;
}

SceneFile::LoadResult LoadFile(World& world, const std::filesystem::path& file, bool isTemplate) {
    SceneFile::LoadResult r;
    std::optional<Json> doc = ReadJsonFile(file, r.errors);
    // A file that could not be read still goes through Finish, so that its error is logged like
    // the others.
    if (!doc) return Finish(world, std::move(r));
    return Finish(world, SceneReader::Build(world, *doc, file.string(), isTemplate));
}

}  // namespace

SceneFile::LoadResult SceneFile::LoadScene(World& world, const std::filesystem::path& file) {
    return LoadFile(world, file, false);
}

SceneFile::LoadResult SceneFile::LoadTemplate(World& world, const std::filesystem::path& file) {
    return LoadFile(world, file, true);
}

SceneFile::LoadResult SceneFile::LoadSceneJson(World& world, const Json& doc, const std::string& sourceName) {
    return Finish(world, SceneReader::Build(world, doc, sourceName, false));
}

SceneFile::LoadResult SceneFile::LoadTemplateJson(World& world, const Json& doc, const std::string& sourceName) {
    return Finish(world, SceneReader::Build(world, doc, sourceName, true));
}

SceneFile::LoadResult SceneFile::LoadSceneText(World& world, const std::string& text, const std::string& sourceName) {
    std::string parseError;
    std::optional<Json> doc = SceneReader::Parse(text, parseError);
    if (!doc) {
        LoadResult r;
        r.errors.push_back(sourceName + ": " + parseError);
        return Finish(world, std::move(r));
    }
    return LoadSceneJson(world, *doc, sourceName);
}

Json SceneFile::SaveWorld(const World& world) {
    std::vector<const SceneObject*> roots;
    for (SceneObject* r : world.Roots()) roots.push_back(r);
    return SaveScene(roots);
}

Json SceneFile::SaveScene(const std::vector<const SceneObject*>& roots) {
    // One writer is given all the roots before the first object is written and serves them all, so
    // references between two roots meet the same writer.
    SceneWriter w(roots);
    Json objects = Json::array();
    for (const SceneObject* r : roots) objects.push_back(w.Object(*r));
    return Json{{"objects", std::move(objects)}};
}

Json SceneFile::SaveTemplate(const SceneObject& root) {
    SceneWriter w({&root});
    return Json{{"root", w.Object(root)}};
}

bool SceneFile::WriteFile(const Json& doc, const std::filesystem::path& file) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    // Text that is not valid UTF-8, for example in an object name, is written with replacement
    // characters; the library's default would throw an exception from dump.
    if (out) out << doc.dump(2, ' ', false, Json::error_handler_t::replace) << '\n';
    if (!out) {
        Log::Error(Str("Cannot write scene file \"", file.string(), "\""));
        return false;
    }
    return true;
}

}  // namespace rl
