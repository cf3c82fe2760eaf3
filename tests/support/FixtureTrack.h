#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/World.h"

namespace Pelotan {
class RaceManager;
class DataLoader;
class RankManager;
class WaypointCircuit;
}  // namespace Pelotan

namespace rl::test {

// Drives its racer along the route at a set speed once the race has started: a stand-in rider for
// whole-race tests. Distance 0 is route node 0; the grid sits at small negative distances.
class ScriptedRider : public Component {
    RL_COMPONENT(ScriptedRider)
public:
    float speed = 0;       // metres per second along the route
    float distance = 0;    // route distance of the racer now (taken from its grid slot on the first move)
    bool driveBeforeStart = false;

    void OnPhysicsStep() override;

private:
    bool placed_ = false;
};

// A small track built in code: a ring of route nodes "000".."0NN" under "pathContainer" (with a
// WaypointCircuit), grid slots behind node 0 facing along the route, time checkpoints, a start/finish
// trigger named and tagged "FinishLine", a time-trial start point, and the "RACEMAN" object with
// RaceManager, DataLoader and RankManager. Racer templates (kinematic box bodies with the racer
// components and a ScriptedRider) live in a dormant template world.
//
// Everything is built with the lifecycle held: change fields, then Start() runs the creation calls
// as a scene load would.
class FixtureTrack {
public:
    struct Options {
        int nodes = 8;
        float radius = 40;
        int gridSlots = 4;
        int opponentTemplates = 3;
        int checkpoints = 2;
        bool dynamicRacers = false;
    };
    FixtureTrack();
    explicit FixtureTrack(const Options& options);
    ~FixtureTrack();

    World templates{true};
    World world;

    SceneObject* raceman = nullptr;
    Pelotan::RaceManager* race = nullptr;
    Pelotan::DataLoader* loader = nullptr;
    Pelotan::RankManager* ranks = nullptr;
    SceneObject* pathContainer = nullptr;
    Pelotan::WaypointCircuit* circuit = nullptr;
    std::vector<SceneObject*> nodes;
    SceneObject* spawnpointContainer = nullptr;
    std::vector<SceneObject*> slots;
    SceneObject* checkpointContainer = nullptr;
    std::vector<SceneObject*> checkpoints;
    SceneObject* finishLine = nullptr;
    SceneObject* timeTrialStartPoint = nullptr;
    SceneObject* playerTemplate = nullptr;
    std::vector<SceneObject*> opponentTemplates;

    // Creation and enable calls of the whole scene (once).
    void Start();
    // Start, then frames until the first frame has run (racers spawned).
    void StartAndSpawn();
    // Advances game time in frames of 1/60 s.
    void Run(double seconds) { world.RunFor(seconds); }
    // Runs frames until pred holds or maxSeconds of game time pass; true when it held.
    bool RunUntil(const std::function<bool()>& pred, double maxSeconds, double frame = 1.0 / 60.0);

    // A racer template: root with a kinematic (or dynamic) body, a child "Body" with the box collider
    // and a mesh, controlHub, Statistics, ProgressTracker, ScriptedRider; opponents add OpponentControl.
    SceneObject* MakeRacerTemplate(const std::string& name, bool player);

    // Spawned racers (objects carrying Statistics) and the player's.
    std::vector<SceneObject*> Racers() const;
    SceneObject* Player() const;
    // Puts a racer's scripted rider at a speed (and optionally a route distance).
    static void SetSpeed(SceneObject* racer, float speed);

private:
    void Build();
    Options options_;
    bool started_ = false;
};

}  // namespace rl::test
