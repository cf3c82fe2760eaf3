// A headless 6-racer Circuit race (5 opponents and the player on autopilot) on every track of the
// track list, run in-process the way the command-line runner does it, until every racer finished.
// Prints per track: scene load time (the frame in which the scene switches), simulated seconds per
// wall-clock second, simulated bike-seconds per CPU second, CPU ms per simulated second split into
// physics, game logic and the rest, simulation ms per 60 Hz frame, and the peak RSS so far.
//
//   bench_race_headless [--laps N] [--seconds S] [--without-zones] [TRACK...]
// --seconds stops each race after S simulated seconds (short runs under a profiler).
// --without-zones removes the set pieces' trigger zones and the relay on the player's bike once the
// scene has loaded: the difference to a run with them is the zones' own share of the physics.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/GameOptions.h"
#include "app/RaceWatch.h"
#include "app/StoreSetup.h"
#include "engine/EngineComponents.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/SceneManager.h"
#include "game/GameComponents.h"
#include "game/race/Statistics.h"

namespace {

namespace fs = std::filesystem;

constexpr int kOpponents = 5;
constexpr int kBikes = kOpponents + 1;
constexpr double kFrame = 1.0 / 60.0;
constexpr double kGameTimeLimit = 1800;

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double WallSeconds() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

double PeakRssMb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

std::vector<std::string> TrackList() {
    std::ifstream in("assets/Tracks/TrackList.json");
    if (!in) return {};
    rl::Json j = rl::Json::parse(in, nullptr, /*allow_exceptions=*/false);
    std::vector<std::string> out;
    if (j.is_object() && j["tracks"].is_array())
        for (auto& t : j["tracks"])
            if (t.is_string()) out.push_back(t.get<std::string>());
    return out;
}

struct RaceFigures {
    std::string track;
    bool finished = false;
    double loadMs = 0;
    double simulated = 0;
    double wall = 0;
    double cpu = 0;
    uint64_t frames = 0;
    rl::FramePassTimes passes;
    double rssMb = 0;
};

// The zones the set-piece relay reacts to, and the relay itself.
int RemoveSetPieceZones(rl::World& world) {
    const char* tags[] = {"A350up", "A350down", "CLOSEDROAD", "OPENROAD", "ADMOB", "HELICOPTER-1", "HELICOPTER-2", "HELICOPTER-3",
                          "HELICOPTER-4", "HELICOPTER-5", "HELICOPTER-6", "HELICOPTER-7", "HELICOPTER-8"};
    int removed = 0;
    for (rl::Collider* c : world.FindObjectsOfType<rl::Collider>()) {
        rl::SceneObject& o = c->Object();
        bool zone = o.Name() == "SetPieceRelay";
        for (const char* t : tags) zone = zone || o.CompareTag(t);
        if (zone && !o.IsMarkedForDestroy()) {
            world.Destroy(&o);
            ++removed;
        }
    }
    return removed;
}

RaceFigures RunRace(const std::string& track, int laps, double secondsLimit, bool withoutZones) {
    RaceFigures f;
    f.track = track;
    fs::path dir = fs::temp_directory_path() / ("rl-bench-race-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    redline::GameOptions o;
    o.dataDir = dir.string();
    o.raceType = "Circuit";
    o.opponents = kOpponents;
    o.laps = laps;
    o.vehicle = "Falcon600";
    o.difficulty = "Hard";
    rl::Random::Seed(7);  // the same race every run
    redline::OpenStore(o);
    if (!redline::WriteRacePreferences(o)) std::fprintf(stderr, "could not write the race preferences for %s\n", track.c_str());
    {
        rl::World world;
        world.MakeCurrent();
        redline::RaceWatch watch(world, /*autopilot=*/true);
        // The switch happens at the end of the frame the load was asked in.
        double t0 = WallSeconds();
        rl::SceneManager::Of(world).LoadScene(track);
        world.Frame(kFrame);
        watch.AfterFrame();
        f.loadMs = (WallSeconds() - t0) * 1000.0;
        // The bikes (and their relays) come onto the grid a few frames after the load: looked for twice a second.
        int removed = withoutZones ? RemoveSetPieceZones(world) : 0;

        auto everyoneDone = [&] {
            auto racers = world.FindObjectsOfType<Pelotan::Statistics>();
            for (auto* s : racers)
                if (!s->finishedRace && !s->knockedOut) return false;
            return !racers.empty();
        };
        const double startGame = world.time.gameTime;
        world.passTimes = &f.passes;
        const double wall0 = WallSeconds(), cpu0 = CpuSeconds();
        // Checked twice a simulated second: the search over the racers is the bench's, not the game's.
        while (!(f.frames % 30 == 0 && (f.finished = everyoneDone())) && world.time.gameTime < kGameTimeLimit &&
               (secondsLimit < 0 || world.time.gameTime - startGame < secondsLimit)) {
            if (withoutZones && f.frames % 30 == 0) removed += RemoveSetPieceZones(world);
            world.Frame(kFrame);
            watch.AfterFrame();
            ++f.frames;
        }
        if (withoutZones) std::printf("%s: %d set-piece zones and relays removed\n", track.c_str(), removed);
        f.cpu = CpuSeconds() - cpu0;
        f.wall = WallSeconds() - wall0;
        world.passTimes = nullptr;
        f.simulated = world.time.gameTime - startGame;
    }
    rl::Prefs::Instance().Close();
    fs::remove_all(dir);
    f.rssMb = PeakRssMb();
    return f;
}

void PrintRow(const RaceFigures& f) {
    const double sim = f.simulated > 0 ? f.simulated : 1;
    // The passes are timed on the steady clock; their shares of the frames' time split the CPU time,
    // so a busy machine (time the process waited) does not push the split off.
    const double cpuMs = f.cpu * 1000.0 / sim;
    const double framed = f.passes.frameSeconds > 0 ? f.passes.frameSeconds : 1;
    const double framedShare = std::min(1.0, f.passes.frameSeconds / f.wall);
    const double physicsMs = cpuMs * framedShare * f.passes.physicsSeconds / framed;
    const double logicMs = cpuMs * framedShare * f.passes.logicSeconds / framed;
    const double restMs = cpuMs - physicsMs - logicMs;
    std::printf("%-14s %4s %8.1f %8.1f %8.1f %10.0f %8.2f %8.2f %8.2f %8.3f %8.1f\n", f.track.c_str(), f.finished ? "yes" : "no",
                f.loadMs, f.simulated, f.simulated / f.wall, kBikes * f.simulated / f.cpu, physicsMs, logicMs, restMs,
                f.frames ? f.cpu * 1000.0 / double(f.frames) : 0.0, f.rssMb);
}

}  // namespace

int main(int argc, char** argv) {
    int laps = 3;
    double secondsLimit = -1;
    bool withoutZones = false;
    std::vector<std::string> tracks;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--laps" && i + 1 < argc) laps = std::atoi(argv[++i]);
        else if (a == "--seconds" && i + 1 < argc) secondsLimit = std::atof(argv[++i]);
        else if (a == "--without-zones") withoutZones = true;
        else if (!a.empty() && a[0] == '-') {
            std::fprintf(stderr, "usage: %s [--laps N] [--seconds S] [--without-zones] [TRACK...]\n", argv[0]);
            return 2;
        } else tracks.push_back(a);
    }
    if (tracks.empty()) tracks = TrackList();
    if (tracks.empty()) {
        std::fprintf(stderr, "no tracks: run from the repository root (assets/Tracks/TrackList.json)\n");
        return 1;
    }
    rl::Log::SetLevel(rl::LogLevel::Warning);
    rl::RegisterEngineComponents();
    Pelotan::RegisterGameComponents();

    std::printf("%d bikes, %d laps Circuit, %.0f Hz frames; CPU ms are per simulated second\n", kBikes, laps, 1.0 / kFrame);
    std::printf("%-14s %4s %8s %8s %8s %10s %8s %8s %8s %8s %8s\n", "track", "done", "load ms", "sim s", "sim/wall",
                "bike-s/cpu", "physics", "logic", "rest", "ms/frame", "peak MB");
    bool allFinished = true;
    for (const std::string& t : tracks) {
        RaceFigures f = RunRace(t, laps, secondsLimit, withoutZones);
        PrintRow(f);
        std::fflush(stdout);
        allFinished = allFinished && (f.finished || secondsLimit >= 0);
    }
    return allFinished ? 0 : 1;
}
