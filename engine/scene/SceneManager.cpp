/*
 * Changes a world from one scene to another at the end of a frame. Requests just fill a single
 * pending slot, so a later request replaces an earlier one. EndOfFrame either reads one more piece
 * of a background load or takes the slot and calls Switch, which builds the new objects, destroys
 * the old ones and then adopts the new. A scene that fails to build leaves the old objects and the
 * active name as they were.
 */
#include "engine/scene/SceneManager.h"

#include <algorithm>
#include <fstream>
#include <unordered_set>

#include "engine/core/BoundedFile.h"
#include "engine/core/Log.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/SceneReader.h"

namespace rl {

namespace {
// Bytes read per frame by a background load: a loading bar moves, and a frame stays short.
constexpr size_t kAsyncChunk = 256 * 1024;
// Share of the bar given to reading the file; building the objects takes the rest at the switch.
constexpr float kReadShare = 0.9f;
}  // namespace

// One requested load. While reading is true, frames go into filling text; once it is false the
// next EndOfFrame makes the switch. An immediate load never sets reading and leaves text empty.
struct SceneManager::Pending {
    std::string name;
    std::shared_ptr<SceneLoadProgress> progress;  // null for an immediate load
    std::ifstream in;
    size_t size = 0;
    std::string text;
    bool reading = false;
};

SceneManager::SceneManager(World& world) : world_(world) {}
SceneManager::~SceneManager() = default;

SceneManager& SceneManager::Of(World& world) {
    if (SceneManager* s = world.Service<SceneManager>()) return *s;
    return *world.AddService(std::make_unique<SceneManager>(world));
}

void SceneManager::RegisterBuiltScene(const std::string& name, std::function<void(World&)> build) {
    // A second registration under the same name replaces the first, and a built scene is preferred
    // to a file of that name.
    built_[name] = std::move(build);
}

bool SceneManager::SceneExists(const std::string& name) const {
    if (built_.count(name)) return true;
    std::error_code ec;
    return Resources::IsSafeRelativeName(name) &&
           std::filesystem::is_regular_file(Resources::AssetsRoot() / "Scenes" / (name + ".json"), ec);
}

void SceneManager::LoadScene(const std::string& name) {
    if (pending_ && pending_->progress) {
        // Whoever still polls the old progress must see it end; succeeded_ stays false. An
        // immediate request that is overtaken is dropped silently, as nobody holds a progress for
        // it.
        pending_->progress->done_ = true;  // superseded: the later request wins
        Log::Warning(Str("Scene \"", pending_->name, "\" was still loading; loading \"", name, "\" instead"));
    }
    pending_ = std::make_unique<Pending>();
    pending_->name = name;
}

std::shared_ptr<const SceneLoadProgress> SceneManager::LoadSceneAsync(const std::string& name) {
    LoadScene(name);
    pending_->progress = std::make_shared<SceneLoadProgress>();
    // For a built scene, or a file that cannot be found or opened, reading stays false. The coming
    // EndOfFrame then goes straight to Switch, which reports success or failure through the same
    // progress.
    if (!built_.count(name)) {
        if (auto file = Resources::ResolveAsset("Scenes/" + name + ".json")) {
            pending_->in.open(*file, std::ios::binary);
            std::error_code ec;
            pending_->size = size_t(std::filesystem::file_size(*file, ec));
            pending_->reading = bool(pending_->in);
        }
    }
    return pending_->progress;
}

void SceneManager::Quit() {
    Log::Info("Quit requested");
    quit_ = true;
}

void SceneManager::EndOfFrame(World&) {
    if (!pending_) return;
    if (pending_->reading) {
        StepAsync();
        return;
    }
    // The slot is emptied before the switch. Builders and creation calls run inside Switch and may
    // call LoadScene; their request then stays in pending_ for a later frame.
    std::unique_ptr<Pending> p = std::move(pending_);
    bool ok = Switch(p->name, p->progress && !p->text.empty() ? &p->text : nullptr);
    if (p->progress) {
        p->progress->succeeded_ = ok;
        p->progress->progress_ = 1;
        p->progress->done_ = true;
    }
}

// Reads one piece. A file of 600 KiB takes three calls (256, 256 and 88 KiB) with progress 0.384,
// 0.768 and 0.9; the switch follows a frame later.
void SceneManager::StepAsync() {
    Pending& p = *pending_;
    size_t old = p.text.size();
    p.text.resize(old + kAsyncChunk);
    p.in.read(p.text.data() + old, std::streamsize(kAsyncChunk));
    // The buffer was grown by a full piece; this cuts it back to what really arrived, or the text
    // would end in zero bytes.
    p.text.resize(old + size_t(p.in.gcount()));
    if (!p.in) p.reading = false;  // end of file (or a read error, which the parse reports)
    if (p.text.size() > BoundedFile::kDefaultLimit) {
        // Cut short: what was read no longer parses, so the load fails with the parse error.
        Log::Error(Str("Scene \"", p.name, "\" is larger than ", BoundedFile::kDefaultLimit, " bytes; not read"));
        p.text = "-";
        p.reading = false;
    }
    // A size of zero counts as fully read, which avoids dividing by it. The min below keeps the
    // bar in range if the file grew after its size was taken.
    float read = p.size ? float(p.text.size()) / float(p.size) : 1.f;
    p.progress->progress_ = std::min(read, 1.f) * kReadShare;
}

bool SceneManager::Switch(const std::string& name, const std::string* text) {
    // The old scene goes only once the new one has been read: a broken scene file leaves the game
    // where it was.
    const std::vector<SceneObject*> existing = world_.Roots();
    std::vector<SceneObject*> old;
    for (SceneObject* r : existing)
        if (!r->KeptAcrossLoads()) old.push_back(r);
    // A builder returns no list of what it made, so its roots are found as those absent before it
    // ran. Objects kept across loads are in this set too and are not adopted a second time.
    const std::unordered_set<SceneObject*> before(existing.begin(), existing.end());

    std::vector<SceneObject*> roots;
    if (auto it = built_.find(name); it != built_.end()) {
        world_.HoldLifecycle();
        it->second(world_);
        world_.ReleaseLifecycle();
        for (SceneObject* r : world_.Roots())
            if (!before.count(r)) roots.push_back(r);
    } else {
        // SceneReader is used directly here because the SceneFile loaders adopt at once, which
        // would start the new objects while the old scene is still in place.
        SceneFile::LoadResult r;
        std::string source = "Scenes/" + name + ".json";
        if (text) {
            std::string parseError;
            if (std::optional<Json> doc = SceneReader::Parse(*text, parseError))
                r = SceneReader::Build(world_, *doc, source, false);
            else r.errors.push_back(source + ": " + parseError);
        } else if (auto file = Resources::ResolveAsset(source)) {
            std::string content, parseError;
            if (!BoundedFile::Read(file->string(), content, parseError)) r.errors.push_back(file->string() + ": " + parseError);
            else if (std::optional<Json> doc = SceneReader::Parse(content, parseError))
                r = SceneReader::Build(world_, *doc, file->string(), false);
            else r.errors.push_back(file->string() + ": " + parseError);
        } else {
            r.errors.push_back("Scene \"" + name + "\" does not exist");
        }
        for (const std::string& e : r.errors) Log::Error(e);
        if (!r.ok()) {
            // Returning here comes before anything old is touched; Build has already removed its
            // own partial objects.
            Log::Error(Str("Scene \"", name, "\" was not loaded; scene \"", active_, "\" stays"));
            return false;
        }
        roots = std::move(r.roots);
    }
    for (SceneObject* o : old) world_.DestroyImmediate(o);
    // Set before adoption, so creation calls that ask for ActiveSceneName() get the new scene.
    active_ = name;
    for (SceneObject* r : roots) world_.Adopt(*r);
    return true;
}

}  // namespace rl
