#include "app/GameApp.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>

#include "app/Catalogue.h"
#include "app/InputSetup.h"
#include "app/RaceWatch.h"
#include "app/ReplayPass.h"
#include "app/StoreSetup.h"
#include "engine/EngineComponents.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/math/Random.h"
#include "engine/platform/Window.h"
#include "engine/platform/WindowLoop.h"
#include "engine/render/Camera.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Screen.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UiRenderer.h"
#include "game/GameComponents.h"
#include "game/menu/DisplaySettings.h"
#include "game/race/RaceManager.h"

namespace redline {

namespace {

const char* const kMenuScene = "Menu";

// Game time after which --until-finish gives up: an hour, or ten minutes a lap for a longer race
// (a 1000-lap endurance run still reaches its end).
constexpr double kRaceTimeLimit = 3600;
constexpr double kLapTimeLimit = 600;

struct Run {
    rl::World& world;
    rl::Input& input;
    RaceWatch& watch;
    const GameOptions& options;
    std::string scene;
    ReplayPass* replay = nullptr;  // --replay
    enum class SceneState { Waiting, Loaded, Failed } sceneState = SceneState::Waiting;
};

// The track is switched to at the end of the first frame; a scene that could not be loaded (a damaged
// file: the loader has said why) ends the run there instead of racing nothing until a time limit.
bool SceneFailed(Run& run) {
    if (run.sceneState == Run::SceneState::Waiting && run.world.time.frameCount >= 1) {
        const bool loaded = rl::SceneManager::Of(run.world).ActiveSceneName() == run.scene;
        run.sceneState = loaded ? Run::SceneState::Loaded : Run::SceneState::Failed;
        if (!loaded) rl::Log::Error(rl::Str("The scene \"", run.scene, "\" could not be loaded"));
    }
    return run.sceneState == Run::SceneState::Failed;
}

// The race the run ended in: a run that started at the menu names the track it went to.
std::string RaceScene(const Run& run) { return rl::SceneManager::Of(run.world).ActiveSceneName(); }

bool WriteResults(const Run& run) {
    if (run.options.results.empty()) return true;
    std::ofstream out(run.options.results);
    // Names come from the store and text files: invalid UTF-8 is written as U+FFFD, never thrown on.
    rl::Json doc = run.watch.Results(RaceScene(run));
    if (run.replay) doc["replay"] = run.replay->Results();
    out << doc.dump(2, ' ', false, rl::Json::error_handler_t::replace) << "\n";
    if (!out) {
        rl::Log::Error(rl::Str("Could not write the results to ", run.options.results));
        return false;
    }
    return true;
}

// Prints the finishing order, for demos without a window.
void PrintResults(const Run& run) {
    rl::Json r = run.watch.Results(RaceScene(run));
    std::printf("%s, %s: %s after %.1f s\n", r["scene"].get<std::string>().c_str(), r["raceType"].get<std::string>().c_str(),
                r["completed"].get<bool>() ? "race complete" : "race not complete", r["simulatedSeconds"].get<double>());
    std::printf("%-4s %-20s %-14s %-10s %-10s %s\n", "Pos", "Rider", "Bike", "Best lap", "Total", "");
    for (auto& racer : r["racers"])
        std::printf("%-4d %-20s %-14s %-10s %-10s %s\n", racer["rank"].get<int>(), racer["name"].get<std::string>().c_str(),
                    racer["vehicle"].get<std::string>().c_str(), racer["bestLapTime"].get<std::string>().c_str(),
                    // Totals as the results panel shows them; only finishers are marked.
                    racer["knockedOut"].get<bool>() ? "Knocked Out" : racer["totalRaceTime"].get<std::string>().c_str(),
                    racer["finished"].get<bool>() && !racer["knockedOut"].get<bool>() ? "finished" : "");
    const rl::Json& stored = r["storedCurrency"];
    std::printf("Reward: %d, stored currency: %s\n", r["reward"]["currency"].get<int>(),
                stored.is_number_integer() ? std::to_string(stored.get<int>()).c_str() : "none (not stored)");
}

// Why a run stops after a frame, for the headless and the windowed loop alike.
enum class RunEnd { None, RaceOver, TimedOut, NoScene };

RunEnd CheckEnd(Run& run) {
    if (SceneFailed(run)) return RunEnd::NoScene;
    if (!run.options.untilFinish) return RunEnd::None;
    if (run.replay) run.replay->AfterFrame(run.watch.PlayerRaceEnded());
    if (run.watch.EndedFor(run.options.afterFinish) && (!run.replay || run.replay->Done())) return RunEnd::RaceOver;
    // --until-finish gives up after a generous game-time limit.
    // With --replay the playback after the race may take twice the race again.
    const double raceLimit = std::max(kRaceTimeLimit, kLapTimeLimit * run.options.laps);
    const double limit = run.replay && run.watch.PlayerRaceEnded() ? 3 * raceLimit : raceLimit;
    if ((run.watch.PlayerRaceEnded() && !run.replay) || run.world.time.runTime <= limit) return RunEnd::None;
    rl::Log::Error(rl::Str("The race did not end within ", limit, " s of game time"));
    return RunEnd::TimedOut;
}

// The exit status of a run that stopped for this reason (0 when it simply ran out).
int EndStatus(RunEnd end) { return end == RunEnd::NoScene ? 2 : end == RunEnd::TimedOut ? 3 : 0; }

// As fast as the CPU allows, on a fixed frame time, with the null renderer.
int RunHeadless(Run& run) {
    const GameOptions& options = run.options;
    if (!options.screenshot.empty()) {
        rl::Log::Error("--screenshot needs a window; it cannot be used with --headless");
        return 2;
    }
    rl::Screen::SetSize(options.width, options.height);
    run.input.SetScreenSize(options.width, options.height);  // scripted touches land on the same layout
    // Nobody looks at a headless race: only render listeners still hear the cameras.
    rl::Renderer* renderer =
        run.world.AddService<rl::Renderer>(std::make_unique<rl::NullRenderer>(rl::NullRenderer::Detail::Listeners));
    // Nor at the riders: a rig is posed only when code reads a bone (a crash throws the rider's pose).
    rl::AnimationSystem::For(run.world).posesOnDemand = true;
    const double frame = 1.0 / options.frameRate;
    int64_t frames = options.frames >= 0 ? options.frames : (options.seconds >= 0 || options.untilFinish ? -1 : 600);
    for (int64_t i = 0; frames < 0 || i < frames; ++i) {
        // Frame times summed in doubles may fall short of a whole second by a hair.
        if (options.seconds >= 0 && run.world.time.runTime + 1e-9 >= options.seconds) break;
        run.input.BeginFrame(float(frame));
        run.world.Frame(frame);
        run.watch.AfterFrame();
        RunEnd end = CheckEnd(run);
        if (end == RunEnd::NoScene) return EndStatus(end);
        if (end == RunEnd::TimedOut) {
            WriteResults(run);
            return EndStatus(end);
        }
        if (end == RunEnd::RaceOver) break;
        renderer->RenderFrame(run.world);
        if (rl::SceneManager* sm = run.world.Service<rl::SceneManager>(); sm && sm->QuitRequested()) break;
    }
    rl::Log::Info(rl::Str("Ran ", run.world.time.frameCount, " frames, ", run.world.time.gameTime, " s of game time"));
    if (run.watch.HasRace()) PrintResults(run);
    return WriteResults(run) ? 0 : 1;
}

// SDL can open an invisible off-screen "window" where no display exists; a player would then see
// nothing, so without an X11 or Wayland display (and no video driver asked for) there is no window.
bool DisplayAvailable() {
    if (std::getenv("SDL_VIDEODRIVER")) return true;
    return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
}

// --pin-camera: the main camera's own scripts stop and it stays put, looking at the target.
void PinCamera(rl::World& world, const std::vector<float>& v) {
    rl::Camera* cam = rl::Camera::Main(world);
    if (!cam) return;
    for (auto& c : cam->Object().Components())
        if (c.get() != cam && c->Enabled() && !dynamic_cast<rl::AudioListener*>(c.get())) c->SetEnabled(false);
    const rl::Vector3 at{v[0], v[1], v[2]}, target{v[3], v[4], v[5]};
    cam->GetTransform().SetPosition(at);
    if ((target - at).Magnitude() > 1e-3f) cam->GetTransform().SetRotation(rl::Quaternion::LookRotation((target - at).Normalized()));
}

// A window on the real clock, drawn with GL. Returns -1 when no window could be opened.
int RunWindowed(Run& run) {
    const GameOptions& options = run.options;
    rl::WindowSettings ws;
    ws.width = options.width;
    ws.height = options.height;
    // --fullscreen, or the player's stored choice from the settings screen.
    ws.fullscreen = options.fullscreen || Pelotan::DisplaySettings::StoredFullscreen();
    // A screenshot run should not wait for the display's refresh.
    ws.vsync = options.screenshot.empty();
    std::unique_ptr<rl::Window> window = rl::Window::Open(ws);
    if (!window) return -1;
    ConnectInput(run.input, *window);
    rl::Screen::SetSize(window->DrawableWidth(), window->DrawableHeight());
    auto* gl = new rl::GlRenderer();
    rl::Renderer* renderer = run.world.AddService<rl::Renderer>(std::unique_ptr<rl::Renderer>(gl));
    if (!gl->Ready()) {
        run.world.RemoveService<rl::Renderer>();
        return -1;
    }
    renderer->timePhases = options.frameSplit;
    if (gl->Software()) {
        rl::QualitySettings::SetDefaultRenderScale(rl::GlRenderer::kSoftwareRenderScale);
        if (options.renderScale <= 0) Pelotan::DisplaySettings::ApplyStored();
    }
    rl::UiRenderer::AttachTo(run.world, *renderer);
    rl::WindowLoop loop(run.world, *window, *renderer);
    // When a scene's first frame has been drawn and shown (noted as the next frame begins), for timing
    // the menu's start and the way from Play into the race from the log.
    std::string shownScene;
    loop.beforeEvents = [&run, &shownScene](float dt) {
        if (run.options.pinCamera.size() == 6) PinCamera(run.world, run.options.pinCamera);
        if (run.world.time.frameCount > 0) {
            const std::string& active = rl::SceneManager::Of(run.world).ActiveSceneName();
            if (active != shownScene) rl::Log::Info(rl::Str("First frame of \"", active, "\" shown"));
            shownScene = active;
        }
        run.input.BeginFrame(dt);
    };
    loop.afterFrame = [&run] { run.watch.AfterFrame(); };
    rl::WindowLoopSettings settings;
    settings.frames = options.frames;
    settings.seconds = options.seconds;
    settings.screenshot = options.screenshot;
    // A screenshot with no limit at all is of the first frame.
    if (!options.screenshot.empty() && options.frames < 0 && options.seconds < 0 && !options.untilFinish) settings.frames = 1;
    RunEnd end = RunEnd::None;
    settings.stopWhen = [&run, &end] { return (end = CheckEnd(run)) != RunEnd::None; };
    if (options.untilFinish && options.fastForward) settings.fastForward = [&run] { return !run.watch.PlayerRaceEnded(); };
    else if (options.fastForwardTo > 0) settings.fastForward = [&run, to = options.fastForwardTo] { return run.world.time.runTime < to; };
    int status = loop.Run(settings);
    if (EndStatus(end) != 0) status = EndStatus(end);
    if (!WriteResults(run) && status == 0) status = 1;
    // GL objects go before the context does.
    run.world.RemoveService<rl::Renderer>();
    run.world.DestroyAllButKept();
    return status;
}

}  // namespace

int RunGame(const GameOptions& options) {
    rl::LogLevel level = rl::LogLevel::Info;
    rl::Log::ParseLevel(options.logLevel, level);
    rl::Log::SetLevel(level);
    if (options.seed >= 0) rl::Random::Seed(uint64_t(options.seed));

    rl::RegisterEngineComponents();
    Pelotan::RegisterGameComponents();
    if (options.listVehicles || options.listScenes) {
        for (const std::string& n : options.listVehicles ? VehicleNames() : TrackSceneNames()) std::printf("%s\n", n.c_str());
        return 0;
    }
    rl::QualityLevel quality;
    if (rl::EnumFromString(options.quality, quality)) rl::QualitySettings::SetLevel(quality);

    OpenStore(options);
    if (!WriteRacePreferences(options)) return 2;
    Pelotan::DisplaySettings::ApplyStored();
    // The command line's render scale wins over the stored one for this run.
    if (options.renderScale > 0) rl::QualitySettings::SetRenderScale(float(options.renderScale));

    rl::World world;
    // Sound only with a window; headless runs (tests, CI) use the silent device unless the mix is
    // asked for in a file.
    if (!options.audioOut.empty()) world.AddService(rl::AudioSystem::CreateRecorder(options.audioOut));
    else world.AddService(rl::AudioSystem::Create(options.headless ? rl::AudioSystem::DeviceChoice::Null : rl::AudioSystem::DeviceChoice::Default));
    rl::SceneManager& scenes = rl::SceneManager::Of(world);
    std::vector<std::string> tracks = TrackSceneNames();
    const std::string firstTrack = tracks.empty() ? std::string() : tracks.front();
    // A player at a window starts in the menu; --scene and headless runs go straight to a race.
    const bool windowed = !options.headless && DisplayAvailable();
    // Only someone at the keys can leave the starting grid; runs that ride or stop by themselves start at once.
    const bool playerAtTheKeys = windowed && !options.autopilot && options.inputScript.empty() && options.frames < 0 && options.seconds < 0;
    Pelotan::RaceManager::startingGridWaitsForPlayer = options.startingGrid || playerAtTheKeys;
    std::string scene = !options.scene.empty() ? options.scene : (windowed && scenes.SceneExists(kMenuScene) ? kMenuScene : firstTrack);
    if (scene.empty() || !scenes.SceneExists(scene)) {
        rl::Log::Error(rl::Str("There is no scene \"", scene, "\" (see --list-scenes)"));
        return 2;
    }
    scenes.LoadScene(scene);
    rl::Input& input = AddInput(world, options);
    RaceWatch watch(world, options.autopilot);
    Pelotan::InputTypes inputType{};
    const bool chosenInput = !options.inputType.empty() && rl::EnumFromString(options.inputType, inputType);
    if (chosenInput) watch.UseInputType(inputType);
    if (options.noMinimap) watch.HideMinimap();
    ReplayPass replay(world);
    Run run{world, input, watch, options, scene, options.replay ? &replay : nullptr};
    if (options.headless) return RunHeadless(run);
    int status = windowed ? RunWindowed(run) : -1;
    if (status >= 0) return status;
    if (!options.screenshot.empty()) return 2;
    if (scene == kMenuScene && options.scene.empty()) {
        // Nobody can use a menu without a window: the demo races the first track.
        scene = firstTrack;
        if (scene.empty() || !scenes.SceneExists(scene)) return 2;
        scenes.LoadScene(scene);
    }
    std::fprintf(stderr, "No display could be opened: running the headless demo race instead (use --headless to ask for it).\n");
    world.RemoveService<rl::Renderer>();
    GameOptions demo = options;
    if (demo.frames < 0 && demo.seconds < 0) {
        demo.autopilot = true;  // nobody at the keys: the computer rides the player's bike to the finish
        demo.untilFinish = true;
    }
    RaceWatch demoWatch(world, demo.autopilot);
    if (chosenInput) demoWatch.UseInputType(inputType);
    Run demoRun{world, input, demoWatch, demo, scene, options.replay ? &replay : nullptr};
    return RunHeadless(demoRun);
}

}  // namespace redline
