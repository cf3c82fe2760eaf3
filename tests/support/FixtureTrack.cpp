/*
 * Builds a small race world in code: a ring of route nodes, grid slots, checkpoints, a finish
 * line, racer templates and the race managers wired to them. Construction holds the world's
 * lifecycle, so a test can still change the scene until Start releases it; after that RunUntil
 * steps frames until a condition holds. The racers have no bike physics. Each ScriptedRider slides
 * its body along the route at a set speed, which gives tests repeatable laps.
 */
#include "tests/support/FixtureTrack.h"

#include <cmath>
#include <cstdio>
#include <numbers>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PrimitiveMeshes.h"
#include "game/ai/OpponentControl.h"
#include "game/race/Checkpoint.h"
#include "game/race/CheckpointContainer.h"
#include "game/race/DataLoader.h"
#include "game/race/ProgressTracker.h"
#include "game/race/RaceManager.h"
#include "game/race/RankManager.h"
#include "game/race/SpawnpointContainer.h"
#include "game/race/Statistics.h"
#include "game/race/WaypointCircuit.h"
#include "game/vehicle/controlHub.h"

namespace rl::test {

using namespace Pelotan;

// Moves the rider by distance along the route rather than by forces. The read-out is written
// before the early returns, so it follows the set speed even while the rider waits for the start.
// Speed is in metres per second: 20 or -20 both read as 72 km/h.
void ScriptedRider::OnPhysicsStep() {
    // The bike's speed read-out, as the bike physics would write it (drivers watch it to spot a stuck bike).
    if (auto* hub = GetComponent<controlHub>()) hub->currentSpeed = std::abs(speed) * 3.6f;
    RaceManager* rm = RaceManager::instance;
    if (!rm || (!rm->raceStarted && !driveBeforeStart)) return;
    WaypointCircuit* route = GetWorld().FindObjectOfType<WaypointCircuit>();
    auto* body = GetComponent<Rigidbody>();
    if (!route || !body) return;
    // Done once, on the first step that drives. A slot at x = -5 gives distance -5, five metres
    // short of node 0; from then on distance alone decides where the body goes.
    if (!placed_) {
        // The route leaves node 0 along +X, so a grid slot's x is its distance before the line.
        distance = GetTransform().Position().x;
        placed_ = true;
    }
    distance += speed * GetTime().DeltaTime();
    RoutePoint p = route->GetRoutePoint(distance);
    body->MovePosition(p.position);
    // A zero direction gives no heading to turn to, so the body keeps its last rotation.
    if (p.direction != Vector3{}) body->MoveRotation(Quaternion::LookRotation(p.direction));
}

FixtureTrack::FixtureTrack() : FixtureTrack(Options{}) {}

// The hold must come before Build, so that the components find their references filled in when the
// lifecycle is released.
FixtureTrack::FixtureTrack(const Options& options) : options_(options) {
    world.MakeCurrent();
    world.HoldLifecycle();
    Build();
}

// A fixture that was never started still holds the lifecycle, so the hold is released here; Start
// has already done it otherwise.
FixtureTrack::~FixtureTrack() {
    if (!started_) world.ReleaseLifecycle();
}

// Templates are made in their own container, not in the race world, so Racers and Player, which
// search the world, do not pick them up.
SceneObject* FixtureTrack::MakeRacerTemplate(const std::string& name, bool player) {
    SceneObject* root = templates.CreateObject(name);
    if (player) root->SetTag("Player");
    auto* body = root->AddComponent<Rigidbody>();
    // Kinematic by default option or dynamic on request; gravity is off either way, as the track
    // has no ground to stand on.
    body->isKinematic = !options_.dynamicRacers;
    body->useGravity = false;
    body->mass = 200;
    SceneObject* shell = templates.CreateObject("Body", &root->transform);
    auto* box = shell->AddComponent<BoxCollider>();
    box->size = {1, 1.2f, 2};
    box->center = {0, 0.6f, 0};
    auto* mesh = shell->AddComponent<MeshRenderer>();
    mesh->mesh = PrimitiveMeshes::Cube();
    mesh->sharedMaterials = {std::make_shared<Material>(name + " Paint")};
    root->AddComponent<controlHub>();
    auto* stats = root->AddComponent<Statistics>();
    stats->racerDetails.racerName = name + " Rider";
    root->AddComponent<ProgressTracker>();
    root->AddComponent<ScriptedRider>();
    if (!player) root->AddComponent<OpponentControl>();
    return root;
}

void FixtureTrack::Build() {
    const int n = options_.nodes;
    const float r = options_.radius;

    // A ring through the origin heading +X at node 0, centre (0, 0, r).
    pathContainer = world.CreateObject("pathContainer");
    for (int i = 0; i < n; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "%03d", i);
        SceneObject* node = world.CreateObject(name, &pathContainer->transform);
        // Node i sits at angle a round the ring. With 4 nodes and radius 100, node 1 is at (100,
        // 0, 100) and node 2 at (0, 0, 200).
        double a = 2 * std::numbers::pi * i / n;
        node->transform.SetPosition({float(r * std::sin(a)), 0, float(r * (1 - std::cos(a)))});
        nodes.push_back(node);
    }
    circuit = pathContainer->AddComponent<WaypointCircuit>();
    for (SceneObject* node : nodes) circuit->waypointList.items.emplace_back(node);

    spawnpointContainer = world.CreateObject("Spawnpoints");
    spawnpointContainer->AddComponent<SpawnpointContainer>();
    for (int k = 0; k < options_.gridSlots; ++k) {
        SceneObject* slot = world.CreateObject("Slot" + std::to_string(k + 1), &spawnpointContainer->transform);
        slot->transform.SetPositionAndRotation({-5.0f - 3.0f * float(k), 0, k % 2 ? 1.5f : -1.5f},
                                               Quaternion::LookRotation(Vector3::Right()));
        slots.push_back(slot);
    }

    checkpointContainer = world.CreateObject("Checkpoints");
    checkpointContainer->AddComponent<CheckpointContainer>();
    for (int c = 0; c < options_.checkpoints; ++c) {
        // Takes the middle of each equal share of the ring, rounded down. 40 nodes and 4
        // checkpoints give nodes 5, 15, 25 and 35, which keeps them off node 0 and the finish
        // line. The index stays below n for every c.
        SceneObject* at = nodes[size_t((c * 2 + 1) * n / (2 * options_.checkpoints))];
        SceneObject* cp = world.CreateObject("Checkpoint" + std::to_string(c + 1), &checkpointContainer->transform);
        cp->transform.SetPosition(at->transform.Position());
        auto* box = cp->AddComponent<BoxCollider>();
        box->isTrigger = true;
        box->size = {12, 6, 12};
        auto* mark = cp->AddComponent<Checkpoint>();
        mark->checkpointType = CheckpointType::TimeCheckpoint;
        mark->timeToAdd = 10;
        checkpoints.push_back(cp);
    }

    finishLine = world.CreateObject("FinishLine");
    finishLine->SetTag("FinishLine");
    auto* line = finishLine->AddComponent<BoxCollider>();
    line->isTrigger = true;
    // Thin along X, the riding direction at node 0, and 16 m wide across the road.
    line->size = {4, 6, 16};
    line->center = {0, 1, 0};

    timeTrialStartPoint = world.CreateObject("TimeTrialStart");
    timeTrialStartPoint->transform.SetPositionAndRotation({-30, 0, 0}, Quaternion::LookRotation(Vector3::Right()));

    playerTemplate = MakeRacerTemplate("PlayerBike", true);
    for (int k = 0; k < options_.opponentTemplates; ++k)
        opponentTemplates.push_back(MakeRacerTemplate(std::string("Opponent") + char('A' + k), false));

    raceman = world.CreateObject("RACEMAN");
    raceman->SetTag("RACEMAN");
    race = raceman->AddComponent<RaceManager>();
    loader = raceman->AddComponent<DataLoader>();
    ranks = raceman->AddComponent<RankManager>();
    race->pathContainer = pathContainer;
    race->spawnpointContainer = spawnpointContainer;
    race->checkpointContainer = checkpointContainer;
    race->timeTrialStartPoint = timeTrialStartPoint;
    race->playerCar = playerTemplate;
    for (SceneObject* t : opponentTemplates) race->opponentCars.emplace_back(t);
}

// Later calls do nothing. The flag also tells the destructor that the hold is gone.
void FixtureTrack::Start() {
    if (started_) return;
    started_ = true;
    world.ReleaseLifecycle();
    for (SceneObject* root : world.Roots()) world.Adopt(*root);
}

void FixtureTrack::StartAndSpawn() {
    Start();
    world.Frame(1.0 / 60.0);
}

// The condition is tested before the deadline, so one that already holds runs no frame, and one
// met by the last frame still counts. The limit is in game time, not real time.
bool FixtureTrack::RunUntil(const std::function<bool()>& pred, double maxSeconds, double frame) {
    const double end = world.time.gameTime + maxSeconds;
    while (!pred()) {
        if (world.time.gameTime >= end) return false;
        world.Frame(frame);
    }
    return true;
}

std::vector<SceneObject*> FixtureTrack::Racers() const {
    std::vector<SceneObject*> out;
    for (Statistics* s : world.FindObjectsOfType<Statistics>()) out.push_back(&s->Object());
    return out;
}

SceneObject* FixtureTrack::Player() const { return world.FindWithTag("Player"); }

// Metres per second. A null racer, or one without a ScriptedRider, is ignored.
void FixtureTrack::SetSpeed(SceneObject* racer, float speed) {
    if (auto* rider = racer ? racer->GetComponent<ScriptedRider>() : nullptr) rider->speed = speed;
}

}  // namespace rl::test
