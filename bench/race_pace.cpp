// Lap pace of the computer rider: for every track, bike and driving level, one rider alone on the
// track (the player's bike on autopilot) rides a Circuit race headless at 60 Hz frames. Prints best
// lap, average speed over the race, respawns and crashes, and the best lap against the autopilot's
// on the same track and bike.
//
//   bench_race_pace [--laps N] [--tracks A,B] [--bikes A,B] [--levels autopilot,Hard,Easy] [--trace FILE]
//
// --trace writes, for the first ride only, one CSV line per physics-rate sample: time, route distance,
// the route's curvature there (1/m, from the route nodes), speed (km/h), the driver's wanted speed,
// its caution, steering and throttle demands, the bike's lean (degrees, roll about its forward axis)
// and whether it is down.
//
// "autopilot" is the driver as --autopilot gives it; Hard and Easy set that driver's difficulty.
// Run from the repository root.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameOptions.h"
#include "app/RaceWatch.h"
#include "app/StoreSetup.h"
#include "engine/EngineComponents.h"
#include "engine/core/Enum.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/math/Random.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/SceneManager.h"
#include "game/GameComponents.h"
#include "game/ai/OpponentControl.h"
#include "game/race/ProgressTracker.h"
#include "game/race/RaceManager.h"
#include "game/race/Statistics.h"
#include "game/race/WaypointCircuit.h"
#include "game/vehicle/BikeController.h"
#include "game/vehicle/controlHub.h"

namespace {

namespace fs = std::filesystem;

constexpr double kFrame = 1.0 / 60.0;

std::vector<std::string> Split(const std::string& s) {
    std::vector<std::string> out;
    std::stringstream in(s);
    for (std::string item; std::getline(in, item, ',');)
        if (!item.empty()) out.push_back(item);
    return out;
}

struct Figures {
    bool finished = false;
    float bestLap = 0;      // s
    float averageKmh = 0;   // race distance over race time
    int respawns = 0;
    int crashes = 0;
};

// Curvature of the route at a distance: the turn of its direction over 10 m either side.
float Curvature(Pelotan::WaypointCircuit& c, float d) {
    const rl::Vector3 a = c.GetRoutePoint(d - 10).direction, b = c.GetRoutePoint(d + 10).direction;
    const rl::Vector3 fa{a.x, 0, a.z}, fb{b.x, 0, b.z};
    return rl::Vector3::SignedAngle(fa, fb, rl::Vector3::Up()) * 0.017453292f / 20.0f;
}

Pelotan::Statistics* PlayerStats(rl::World& w) {
    rl::SceneObject* player = w.FindWithTag("Player");
    return player ? player->GetComponent<Pelotan::Statistics>() : nullptr;
}

Figures Ride(const std::string& track, const std::string& bike, const std::string& level, int laps, std::FILE* trace) {
    Figures f;
    fs::path dir = fs::temp_directory_path() / ("rl-bench-pace-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    redline::GameOptions o;
    o.dataDir = dir.string();
    o.raceType = "Circuit";
    o.opponents = 0;
    o.laps = laps;
    o.vehicle = bike;
    rl::Random::Seed(7);
    redline::OpenStore(o);
    if (!redline::WriteRacePreferences(o)) std::fprintf(stderr, "could not write the race preferences\n");
    {
        rl::World world;
        world.MakeCurrent();
        redline::RaceWatch watch(world, /*autopilot=*/true);
        rl::SceneManager::Of(world).LoadScene(track);
        bool wasCrashed = false;
        while (!watch.PlayerRaceEnded() && world.time.gameTime < 300.0 * laps) {
            world.Frame(kFrame);
            watch.AfterFrame();
            Pelotan::Statistics* me = PlayerStats(world);
            if (!me) continue;
            if (level != "autopilot")
                if (auto* driver = me->GetComponent<Pelotan::OpponentControl>()) {
                    Pelotan::AiDifficulty d = level == "Hard" ? Pelotan::AiDifficulty::Hard : Pelotan::AiDifficulty::Easy;
                    if (driver->difficulty != d) driver->SetDifficulty(d);
                }
            auto* hub = me->GetComponent<Pelotan::controlHub>();
            if (auto* physics = me->GetComponent<Pelotan::BikeController>()) {
                if (physics->crashed && !wasCrashed) ++f.crashes;
                wasCrashed = physics->crashed;
            }
            auto* driver = me->GetComponent<Pelotan::OpponentControl>();
            auto* progress = me->GetComponent<Pelotan::ProgressTracker>();
            auto* circuit = progress ? progress->circuit.Get() : nullptr;
            if (trace && hub && driver && circuit && world.time.frameCount % 3 == 0) {
                float roll = me->GetTransform().EulerAngles().z;
                if (roll > 180) roll -= 360;
                std::fprintf(trace, "%.2f,%.1f,%.5f,%.1f,%.1f,%.2f,%.3f,%.3f,%.1f,%d\n", world.time.gameTime,
                             double(progress->progressDistance), double(Curvature(*circuit, progress->progressDistance)),
                             double(hub->currentSpeed), double(driver->requiredSpeed), double(driver->cautionRequired),
                             double(hub->Horizontal), double(driver->throttle), double(roll), int(wasCrashed));
            }
        }
        if (Pelotan::Statistics* me = PlayerStats(world)) {
            f.finished = me->finishedRace;
            f.bestLap = me->bestLapCounter;
            f.respawns = me->respawnCount;
            auto* circuit = world.FindObjectOfType<Pelotan::WaypointCircuit>();
            if (circuit && me->totalTimeCounter > 0)
                f.averageKmh = circuit->Length * float(laps) / me->totalTimeCounter * 3.6f;
        }
    }
    rl::Prefs::Instance().Close();
    fs::remove_all(dir);
    return f;
}

std::string LapText(float s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d:%05.2f", int(s) / 60, s - 60 * float(int(s) / 60));
    return buf;
}

}  // namespace

int main(int argc, char** argv) {
    int laps = 3;
    std::vector<std::string> tracks = {"HarbourCoast", "AirportLoop", "MountainPass"};
    std::vector<std::string> bikes = {"Condor1000", "Falcon600", "Harrier450SM", "Kestrel250"};
    std::vector<std::string> levels = {"autopilot", "Hard", "Easy"};
    std::FILE* trace = nullptr;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--laps" && i + 1 < argc) laps = std::atoi(argv[++i]);
        else if (a == "--tracks" && i + 1 < argc) tracks = Split(argv[++i]);
        else if (a == "--bikes" && i + 1 < argc) bikes = Split(argv[++i]);
        else if (a == "--levels" && i + 1 < argc) levels = Split(argv[++i]);
        else if (a == "--trace" && i + 1 < argc) {
            trace = std::fopen(argv[++i], "w");
            if (!trace) {
                std::fprintf(stderr, "cannot write %s\n", argv[i]);
                return 2;
            }
            std::fprintf(trace, "t,distance,curvature,kmh,wanted,caution,steer,throttle,lean,down\n");
        }
        else {
            std::fprintf(stderr, "usage: %s [--laps N] [--tracks A,B] [--bikes A,B] [--levels autopilot,Hard,Easy] [--trace FILE]\n",
                         argv[0]);
            return 2;
        }
    }
    rl::Log::SetLevel(rl::LogLevel::Warning);
    rl::RegisterEngineComponents();
    Pelotan::RegisterGameComponents();
    std::printf("one rider, %d laps Circuit, %.0f Hz frames\n", laps, 1.0 / kFrame);
    std::printf("%-13s %-13s %-9s %5s %9s %7s %8s %7s %8s\n", "track", "bike", "level", "done", "best lap", "km/h",
                "respawns", "crashes", "vs auto");
    bool allFinished = true;
    for (const std::string& t : tracks)
        for (const std::string& b : bikes) {
            float autopilotLap = 0;
            for (const std::string& l : levels) {
                Figures f = Ride(t, b, l, laps, trace);
                if (trace) {
                    std::fclose(trace);
                    trace = nullptr;
                }
                if (l == "autopilot") autopilotLap = f.bestLap;
                char versus[16] = "";
                if (autopilotLap > 0 && l != "autopilot") std::snprintf(versus, sizeof versus, "%+.1f%%", (f.bestLap / autopilotLap - 1) * 100);
                std::printf("%-13s %-13s %-9s %5s %9s %7.1f %8d %7d %8s\n", t.c_str(), b.c_str(), l.c_str(), f.finished ? "yes" : "no",
                            LapText(f.bestLap).c_str(), double(f.averageKmh), f.respawns, f.crashes, versus);
                std::fflush(stdout);
                allFinished = allFinished && f.finished;
            }
        }
    return allFinished ? 0 : 1;
}
