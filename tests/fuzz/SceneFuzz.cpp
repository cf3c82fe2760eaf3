// Scene and template files: read, built, and run for a few frames with the null renderer.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/EngineComponents.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/NullRenderer.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/SceneReader.h"
#include "game/GameComponents.h"

// An input gets its own World, so objects built from one do not reach the next. Text that does not
// parse, or a document that loads with errors, ends the run early and still counts as handled.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The static initializer runs on the first call only, so the component types are registered
    // once per process.
    static const bool registered = [] {
        rl::Log::SetLevel(rl::LogLevel::Off);
        rl::RegisterEngineComponents();
        Pelotan::RegisterGameComponents();
        return true;
    }();
    (void)registered;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    std::optional<rl::Json> doc = rl::SceneReader::Parse(text, error);
    if (!doc) return 0;
    rl::World world;
    world.AddService(rl::AudioSystem::Create(rl::AudioSystem::DeviceChoice::Null));
    rl::Renderer* renderer = world.AddService<rl::Renderer>(std::make_unique<rl::NullRenderer>());
    // A top-level "root" key selects the template loader; other documents, including ones that are
    // not objects, go to the scene loader.
    const bool isTemplate = doc->is_object() && doc->contains("root");
    rl::SceneFile::LoadResult r = isTemplate ? rl::SceneFile::LoadTemplateJson(world, *doc, "fuzz")
                                             : rl::SceneFile::LoadSceneJson(world, *doc, "fuzz");
    if (!r.ok()) return 0;
    for (int i = 0; i < 3; ++i) {
        world.Frame(1.0 / 60.0);
        renderer->RenderFrame(world);
    }
    return 0;
}
