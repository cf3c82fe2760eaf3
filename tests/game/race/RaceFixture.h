#pragma once
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/SceneManager.h"
#include "game/race/Checkpoint.h"
#include "game/race/ProgressTracker.h"
#include "game/race/RaceManager.h"
#include "game/race/RankManager.h"
#include "game/race/Statistics.h"
#include "game/race/WaypointCircuit.h"
#include "game/vehicle/controlHub.h"
#include "tests/game/race/RouteFixture.h"

namespace Pelotan::test {

// Moves its racer along the route by script: no bike physics. Leaving the finish volume (2 units past
// the line, forwards or backwards) and the checkpoint volumes is reported to the racer's statistics
// the way the trigger pass would.
class ScriptedRider : public rl::Component {
    RL_COMPONENT(ScriptedRider)
public:
    WaypointCircuit* circuit = nullptr;
    rl::Collider* finishVolume = nullptr;
    std::vector<std::pair<float, rl::Collider*>> checkpointVolumes;  // route distance of each volume
    float distance = 0;  // along the route, unwrapped
    float speed = 0;     // units per second along the route; negative rides backwards

    void OnUpdate() override {
        const float before = distance;
        distance += speed * GetTime().DeltaTime();
        Place();
        const float lap = circuit->Length > 0 ? circuit->Length : circuit->distances.back();
        auto crossed = [&](float at) {
            // Every lap's copy of the point `at` that lies between the old and the new distance.
            float lo = std::min(before, distance), hi = std::max(before, distance);
            return std::floor((hi - at) / lap) != std::floor((lo - at) / lap);
        };
        auto* stats = GetComponent<Statistics>();
        if (finishVolume && crossed(speed >= 0 ? 2.0f : -2.0f)) stats->OnTriggerExit(*finishVolume);
        for (auto& [at, volume] : checkpointVolumes)
            if (crossed(at)) stats->OnTriggerExit(*volume);
    }
    void Place() {
        RoutePoint p = circuit->GetRoutePoint(distance);
        GetTransform().SetPosition(p.position);
        rl::Vector3 facing = speed < 0 ? -p.direction : p.direction;
        rl::Vector3 euler = rl::Quaternion::LookRotation(facing).EulerAngles();
        GetTransform().SetLocalEulerAngles({euler.x, euler.y, GetTransform().LocalEulerAngles().z});
    }
};

// A round track of 12 nodes (radius 50, about 311 units a lap) with its start/finish line at node 0,
// a race controller, the ranking and racers made in code.
class RaceFixture {
public:
    // A grid slot far enough behind the first node for the route target to reach that node.
    static constexpr float kGrid = -40;

    // With a scene name the fixture first switches to that (empty) scene, so the active scene has it.
    explicit RaceFixture(RaceType type, int laps = 3, const std::string& scene = "") {
        if (!scene.empty()) {
            rl::SceneManager& scenes = rl::SceneManager::Of(world);
            scenes.RegisterBuiltScene(scene, [](rl::World&) {});
            scenes.LoadScene(scene);
            world.Frame(0);
        }
        std::vector<rl::Vector3> nodes;
        for (int k = 0; k < 12; ++k) {
            float a = float(k) * 6.28318531f / 12.0f;
            nodes.push_back({50 * std::sin(a), 0, 50 * std::cos(a) - 50});
        }
        circuit = MakeCircuit(world, nodes);
        circuit->GetRoutePosition(0);  // fills Length

        rl::SceneObject* controller = world.CreateObject("RaceManager");
        controller->SetTag("RACEMAN");
        race = controller->AddComponent<RaceManager>();
        race->_raceType = type;
        race->totalLaps = laps;
        race->pathContainer = &circuit->Object();
        ranks = controller->AddComponent<RankManager>();

        rl::SceneObject* line = world.CreateObject("FinishLine");
        line->SetTag("FinishLine");
        finishVolume = line->AddComponent<rl::BoxCollider>();
        finishVolume->isTrigger = true;
        finishVolume->size = {20, 5, 1};
    }

    // A checkpoint volume at a route distance (made before the racers' first frame).
    rl::Collider* AddCheckpoint(float at, CheckpointType type, float timeToAdd = 10) {
        if (!race->checkpointContainer) race->checkpointContainer = world.CreateObject("Checkpoints");
        rl::SceneObject* o = world.CreateObject("Checkpoint" + std::to_string(checkpointAt.size()),
                                                &race->checkpointContainer->transform);
        o->transform.SetPosition(circuit->GetRoutePosition(at));
        auto* cp = o->AddComponent<Checkpoint>();
        cp->checkpointType = type;
        cp->timeToAdd = timeToAdd;
        auto* volume = o->AddComponent<rl::BoxCollider>();
        volume->isTrigger = true;
        checkpointAt.push_back({at, volume});
        return volume;
    }

    struct Racer {
        rl::SceneObject* object;
        Statistics* stats;
        ProgressTracker* tracker;
        ScriptedRider* rider;
        controlHub* hub;
    };

    Racer AddRacer(const std::string& name, float startDistance, bool player = false) {
        rl::SceneObject* o = world.CreateObject(name);
        if (player) o->SetTag("Player");
        Racer r{o, nullptr, nullptr, nullptr, nullptr};
        r.rider = o->AddComponent<ScriptedRider>();
        r.rider->circuit = circuit;
        r.rider->finishVolume = finishVolume;
        r.rider->checkpointVolumes = checkpointAt;
        r.rider->distance = startDistance;
        r.rider->Place();
        r.hub = o->AddComponent<controlHub>();
        r.stats = o->AddComponent<Statistics>();
        r.stats->racerDetails.racerName = name;
        r.tracker = o->AddComponent<ProgressTracker>();
        racers.push_back(r);
        return r;
    }

    // One racer on the grid slot, the race started and the racer riding at speed.
    Racer StartWithOneRacer(const std::string& name, float speed, bool player = true) {
        Racer r = AddRacer(name, kGrid, player);
        Ready();
        Start();
        r.rider->speed = speed;
        return r;
    }

    // The race controller's spawn pass would do this once every racer is on the grid.
    void Ready() { ranks->RefreshRacerCount(); }

    void Start() { race->StartRace(); }

    // Frames of 0.02 s (the world's very first frame has no time).
    void Run(float seconds) { world.RunFor(seconds, 0.02); }
    // Frames until done() holds; false when it still does not after maxSeconds.
    template <class Done>
    bool RunUntil(Done done, float maxSeconds = 60) {
        for (float t = 0; t < maxSeconds; t += 0.02f) {
            if (done()) return true;
            world.Frame(0.02);
        }
        return done();
    }

    rl::World world;
    WaypointCircuit* circuit = nullptr;
    RaceManager* race = nullptr;
    RankManager* ranks = nullptr;
    rl::BoxCollider* finishVolume = nullptr;
    std::vector<std::pair<float, rl::Collider*>> checkpointAt;
    std::vector<Racer> racers;
};

}  // namespace Pelotan::test
