#include "app/GameApp.h"

#include <memory>

#include "app/InputSetup.h"
#include "engine/EngineComponents.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/math/Random.h"
#include "engine/platform/Window.h"
#include "engine/platform/WindowLoop.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Screen.h"
#include "engine/ui/UiRenderer.h"
#include "game/GameComponents.h"

namespace rl {

namespace {

// As fast as the CPU allows, on a fixed frame time, with the null renderer.
int RunHeadless(World& world, Input& input, const GameOptions& options) {
    if (!options.screenshot.empty()) {
        Log::Error("--screenshot needs a window; it cannot be used with --headless");
        return 2;
    }
    Screen::SetSize(options.width, options.height);
    Renderer* renderer = world.AddService<Renderer>(std::make_unique<NullRenderer>());
    const double frame = 1.0 / 60.0;
    int64_t frames = options.frames >= 0 ? options.frames : (options.seconds >= 0 ? -1 : 600);
    for (int64_t i = 0; frames < 0 || i < frames; ++i) {
        if (options.seconds >= 0 && world.time.gameTime >= options.seconds) break;
        input.BeginFrame(float(frame));
        world.Frame(frame);
        renderer->RenderFrame(world);
    }
    Log::Info(Str("Ran ", world.time.frameCount, " frames, ", world.time.gameTime, " s of game time"));
    return 0;
}

// A window on the real clock, drawn with GL.
int RunWindowed(World& world, Input& input, const GameOptions& options) {
    WindowSettings ws;
    ws.width = options.width;
    ws.height = options.height;
    ws.fullscreen = options.fullscreen;
    // A screenshot run should not wait for the display's refresh.
    ws.vsync = options.screenshot.empty();
    std::unique_ptr<Window> window = Window::Open(ws);
    if (!window) return 2;
    ConnectInput(input, *window);
    Screen::SetSize(window->DrawableWidth(), window->DrawableHeight());
    auto* gl = new GlRenderer();
    Renderer* renderer = world.AddService<Renderer>(std::unique_ptr<Renderer>(gl));
    if (!gl->Ready()) {
        world.RemoveService<Renderer>();
        return 2;
    }
    UiRenderer::AttachTo(world, *renderer);  // canvases over the 3D view
    WindowLoop loop(world, *window, *renderer);
    loop.beforeEvents = [&input](float dt) { input.BeginFrame(dt); };
    int status = loop.Run({options.frames, options.seconds, options.screenshot});
    // GL objects go before the context does.
    world.RemoveService<Renderer>();
    world.DestroyAllButKept();
    return status;
}

}  // namespace

int RunGame(const GameOptions& options) {
    LogLevel level = LogLevel::Info;
    Log::ParseLevel(options.logLevel, level);
    Log::SetLevel(level);
    if (options.seed >= 0) Random::Seed(uint64_t(options.seed));

    RegisterEngineComponents();
    Pelotan::RegisterGameComponents();
    QualityLevel quality;
    if (EnumFromString(options.quality, quality)) QualitySettings::SetLevel(quality);

    World world;
    Input& input = AddInput(world, options);
    return options.headless ? RunHeadless(world, input, options) : RunWindowed(world, input, options);
}

}  // namespace rl
