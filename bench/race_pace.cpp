// Lap pace of the computer rider: for every track, bike and driving level, one rider alone on the
// track (the player's bike on autopilot) rides a Circuit race headless. Prints best
// lap, average speed over the race, respawns and crashes, and the best lap against the autopilot's
// on the same track and bike.
//
//   bench_race_pace [--laps N] [--tracks A,B] [--bikes A,B] [--levels autopilot,Hard,Easy] [--trace FILE]
//                   [--seed N] [--frame-rate HZ] [--opponents N] [--set 'Component.field=value;...']
//
// --trace writes, for the first ride only, one CSV line every third frame: time, route distance,
// the route's curvature there (1/m, from the route nodes), speed (km/h), the driver's wanted speed
// and the bend plan's limit (km/h), its caution and spin term (degrees), steering and throttle
// demands, the bike's lean (degrees, roll about its forward axis), whether it is down, and its
// distance to the right of the route (m).
//
// --seed sets the random seed of every ride (7 unless given); --frame-rate the frames per second
// (60 unless given); --opponents adds computer riders (at the race's default level) around the
// measured one (none unless given).
// --set changes fields of the rider's components (any in its hierarchy) before the start, for trying
// tuning values without rebuilding the templates; the value is JSON (4, true, [[0,20,0,0]]).
//
// "autopilot" is the driver as --autopilot gives it; Hard and Easy set that driver's difficulty.
// Run from the repository root.
#include <unistd.h>

#include <algorithm>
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
#include "engine/core/Field.h"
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

double g_frame = 1.0 / 60.0;

std::vector<std::string> Split(const std::string& s, char separator = ',') {
    std::vector<std::string> out;
    std::stringstream in(s);
    for (std::string item; std::getline(in, item, separator);)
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

// The rider's distance to the right of the route there (m).
float Offset(Pelotan::WaypointCircuit& c, float d, const rl::Vector3& at) {
    const Pelotan::RoutePoint p = c.GetRoutePoint(d);
    const rl::Vector3 right = rl::Vector3::Cross(rl::Vector3::Up(), p.direction).Normalized();
    return rl::Vector3::Dot(at - p.position, right);
}

Pelotan::Statistics* PlayerStats(rl::World& w) {
    rl::SceneObject* player = w.FindWithTag("Player");
    return player ? player->GetComponent<Pelotan::Statistics>() : nullptr;
}

struct Setting {
    std::string component, field;
    rl::Json value;
};

class QuietReader : public rl::FieldReader {
public:
    rl::Identifiable* Resolve(const rl::Json&) override { return nullptr; }
};

void Apply(rl::SceneObject& rider, const std::vector<Setting>& settings) {
    for (const Setting& s : settings) {
        bool found = false;
        for (rl::Component* c : rider.GetComponentsInChildren<rl::Component>(true)) {
            if (c->Type().name != s.component) continue;
            if (const rl::FieldInfo* f = c->Type().fields.Find(s.field)) {
                QuietReader r;
                f->load(c, s.value, r);
                found = true;
            }
        }
        if (!found) std::fprintf(stderr, "--set: no %s.%s on the rider\n", s.component.c_str(), s.field.c_str());
    }
}

std::vector<Setting> g_settings;
unsigned g_seed = 7;
int g_opponents = 0;
std::string g_raceType = "Circuit";
std::string g_difficulty;

Figures Ride(const std::string& track, const std::string& bike, const std::string& level, int laps, std::FILE* trace) {
    Figures f;
    fs::path dir = fs::temp_directory_path() / ("rl-bench-pace-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    redline::GameOptions o;
    o.dataDir = dir.string();
    o.raceType = g_raceType;
    o.opponents = g_opponents;
    o.laps = laps;
    o.vehicle = bike;
    if (!g_difficulty.empty()) o.difficulty = g_difficulty;
    rl::Random::Seed(g_seed);
    redline::OpenStore(o);
    if (!redline::WriteRacePreferences(o)) std::fprintf(stderr, "could not write the race preferences\n");
    {
        rl::World world;
        world.MakeCurrent();
        redline::RaceWatch watch(world, /*autopilot=*/true);
        rl::SceneManager::Of(world).LoadScene(track);
        bool wasCrashed = false;
        bool applied = false;
        while (!watch.PlayerRaceEnded() && world.time.gameTime < 300.0 * laps) {
            world.Frame(g_frame);
            watch.AfterFrame();
            Pelotan::Statistics* me = PlayerStats(world);
            if (!me) continue;
            if (!applied) {
                Apply(me->Object(), g_settings);
                applied = true;
            }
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
                std::fprintf(trace, "%.2f,%.1f,%.5f,%.1f,%.1f,%.1f,%.2f,%.1f,%.3f,%.3f,%.1f,%d,%.2f\n", world.time.gameTime,
                             double(progress->progressDistance), double(Curvature(*circuit, progress->progressDistance)),
                             double(hub->currentSpeed), double(driver->requiredSpeed), double(driver->bendSpeed),
                             double(driver->cautionRequired), double(driver->spinningAngle),
                             double(hub->Horizontal), double(driver->throttle), double(roll), int(wasCrashed),
                             double(Offset(*circuit, progress->progressDistance, me->GetTransform().Position())));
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
        else if (a == "--frame-rate" && i + 1 < argc) g_frame = 1.0 / std::clamp(std::atof(argv[++i]), 1.0, 1000.0);
        else if (a == "--race-type" && i + 1 < argc) g_raceType = argv[++i];
        else if (a == "--difficulty" && i + 1 < argc) g_difficulty = argv[++i];
        else if (a == "--opponents" && i + 1 < argc) g_opponents = std::clamp(std::atoi(argv[++i]), 0, 7);
        else if (a == "--seed" && i + 1 < argc) g_seed = unsigned(std::strtoul(argv[++i], nullptr, 10));
        else if (a == "--set" && i + 1 < argc) {
            for (const std::string& item : Split(argv[++i], ';')) {
                const size_t dot = item.find('.'), eq = item.find('=');
                if (dot == std::string::npos || eq == std::string::npos || eq < dot) {
                    std::fprintf(stderr, "--set wants Component.field=value, not %s\n", item.c_str());
                    return 2;
                }
                Setting st{item.substr(0, dot), item.substr(dot + 1, eq - dot - 1), rl::Json::parse(item.substr(eq + 1), nullptr, false)};
                if (st.value.is_discarded()) {
                    std::fprintf(stderr, "--set: %s is not a JSON value\n", item.substr(eq + 1).c_str());
                    return 2;
                }
                g_settings.push_back(st);
            }
        }
        else if (a == "--trace" && i + 1 < argc) {
            trace = std::fopen(argv[++i], "w");
            if (!trace) {
                std::fprintf(stderr, "cannot write %s\n", argv[i]);
                return 2;
            }
            std::fprintf(trace, "t,distance,curvature,kmh,wanted,bend,caution,spin,steer,throttle,lean,down,offset\n");
        }
        else {
            std::fprintf(stderr, "usage: %s [--laps N] [--tracks A,B] [--bikes A,B] [--levels autopilot,Hard,Easy] [--trace FILE] [--seed N] [--frame-rate HZ] [--opponents N] [--set 'C.f=v;...']\n",
                         argv[0]);
            return 2;
        }
    }
    rl::Log::SetLevel(rl::LogLevel::Warning);
    rl::RegisterEngineComponents();
    Pelotan::RegisterGameComponents();
    std::printf("one rider, %d laps Circuit, %.0f Hz frames\n", laps, 1.0 / g_frame);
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
