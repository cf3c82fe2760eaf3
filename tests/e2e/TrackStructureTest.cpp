#include <gtest/gtest.h>

#include <filesystem>

#include "app/Catalogue.h"
#include "engine/EngineComponents.h"
#include "engine/core/NameOrder.h"
#include "engine/core/World.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneFile.h"
#include "game/GameComponents.h"
#include "game/race/Checkpoint.h"
#include "game/race/RaceManager.h"
#include "game/race/WaypointCircuit.h"

// Every shipped track loads and has what a race needs: route nodes in order under the route
// parent, the grid behind the first node, the finish line after the last one, checkpoints and
// speed traps, and the race controller.
TEST(TrackStructure, EveryTrackHasWhatARaceNeeds) {
    rl::RegisterEngineComponents();
    Pelotan::RegisterGameComponents();
    std::vector<std::string> tracks = redline::TrackSceneNames();
    // Every track description is in the game's list (a new track left out of it would never be raced).
    size_t descriptions = 0;
    for (auto& e : std::filesystem::directory_iterator(rl::Resources::AssetsRoot() / "Tracks"))
        if (e.path().string().ends_with(".track.json")) ++descriptions;
    ASSERT_GE(tracks.size(), 3u);
    ASSERT_EQ(tracks.size(), descriptions);
    for (const std::string& name : tracks) {
        rl::World world(true);  // no calls: only the authored data
        auto file = rl::Resources::ResolveAsset("Scenes/" + name + ".json");
        ASSERT_TRUE(file) << name;
        auto r = rl::SceneFile::LoadScene(world, *file);
        ASSERT_TRUE(r.ok()) << name;
        rl::SceneObject* path = nullptr;
        Pelotan::RaceManager* race = nullptr;
        int timeCheckpoints = 0, speedTraps = 0;
        rl::SceneObject* finish = nullptr;
        for (rl::SceneObject* o : world.AllObjects()) {
            if (o->Name() == "pathContainer") path = o;
            if (o->Name() == "FinishLine" && o->CompareTag("FinishLine")) finish = o;
            if (auto* rm = o->GetComponent<Pelotan::RaceManager>()) race = rm;
            if (auto* cp = o->GetComponent<Pelotan::Checkpoint>())
                (cp->checkpointType == Pelotan::CheckpointType::Speedtrap ? speedTraps : timeCheckpoints)++;
        }
        ASSERT_TRUE(path && race && finish) << name;
        EXPECT_TRUE(race->Object().CompareTag("RACEMAN")) << name;
        EXPECT_EQ(race->pathContainer.Get(), path) << name;
        EXPECT_GE(timeCheckpoints, 1) << name;
        EXPECT_GE(speedTraps, 1) << name;
        EXPECT_GE(race->opponentCars.size(), 4u) << name;

        auto* circuit = path->GetComponent<Pelotan::WaypointCircuit>();
        ASSERT_TRUE(circuit) << name;
        const auto& nodes = circuit->waypointList.items;
        ASSERT_GE(nodes.size(), 50u) << name;
        for (size_t i = 0; i < nodes.size(); ++i) {
            char expected[24];
            std::snprintf(expected, sizeof expected, "%03zu", i);
            EXPECT_EQ(nodes[i]->Name(), expected) << name;
            EXPECT_EQ(nodes[i]->transform.Parent(), &path->transform) << name;
            if (i > 0) {
                EXPECT_LT(rl::CompareNames(nodes[i - 1]->Name(), nodes[i]->Name()), 0) << name;
            }
        }
        // Node 0 is just past the line and the last node well before it; the grid is behind the line.
        rl::Vector3 lineFwd = finish->transform.Forward();
        rl::Vector3 line = finish->transform.Position();
        EXPECT_GT(rl::Vector3::Dot(nodes.front()->transform.Position() - line, lineFwd), 0) << name;
        EXPECT_LT(rl::Vector3::Dot(nodes.back()->transform.Position() - line, lineFwd), 0) << name;
        ASSERT_TRUE(race->spawnpointContainer) << name;
        for (rl::Transform* slot : race->spawnpointContainer->transform.Children())
            EXPECT_LT(rl::Vector3::Dot(slot->Position() - line, lineFwd), 0) << name << " " << slot->Object().Name();
    }
}
