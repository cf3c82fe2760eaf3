#include <gtest/gtest.h>

#include <filesystem>

#include "app/Catalogue.h"
#include "engine/EngineComponents.h"
#include "engine/core/NameOrder.h"
#include "engine/core/World.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneFile.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/LayerNames.h"
#include "game/GameComponents.h"
#include "game/camera/CameraManager.h"
#include "game/camera/MinimapFollowTarget.h"
#include "game/race/Checkpoint.h"
#include "game/race/RaceManager.h"
#include "game/race/WaypointCircuit.h"

// Every shipped track loads and has what a race needs: route nodes in order under the route
// parent, the grid behind the first node, the finish line after the last one, checkpoints and
// speed traps, the race controller, and the cameras and templates of the HUD's grid, minimap, tags
// and route arrow.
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

        // The grid view before the race, the minimap camera over the road (drawing its layer only,
        // which every other view leaves out), the tags, markers and route arrow.
        EXPECT_TRUE(race->showStartingGrid) << name;
        EXPECT_TRUE(race->racerName && race->playerPointer && race->opponentPointer) << name;
        EXPECT_NE(world.FindByName("WaypointArrow"), nullptr) << name;
        Pelotan::CameraManager* cameras = nullptr;
        for (rl::SceneObject* o : world.AllObjects())
            if (auto* m = o->GetComponent<Pelotan::CameraManager>()) cameras = m;
        ASSERT_TRUE(cameras) << name;
        ASSERT_TRUE(cameras->startingGridCamera && cameras->minimapCamera && cameras->playerCamera) << name;
        const int minimapLayer = 1 << rl::LayerNames::Instance().NameToLayer("Minimap");
        rl::Camera* map = cameras->minimapCamera.Get();
        EXPECT_EQ(map->cullingMask, minimapLayer) << name;
        EXPECT_TRUE(map->orthographic) << name;
        auto* follow = map->GetComponent<Pelotan::MinimapFollowTarget>();
        ASSERT_TRUE(follow) << name;
        EXPECT_TRUE(follow->followPosition) << name;
        for (const auto& node : nodes) EXPECT_GT(follow->height, node->transform.Position().y + 30) << name;
        for (rl::SceneObject* o : world.AllObjects())
            for (rl::Camera* c : o->GetComponents<rl::Camera>())
                if (c != map) {
                    EXPECT_EQ(c->cullingMask & minimapLayer, 0) << name << " " << o->Name();
                }
        bool road = false;
        for (rl::SceneObject* o : world.AllObjects()) {
            if (o->Name() != "MinimapRoad" && o->Name() != "road") continue;
            auto* r = o->GetComponent<rl::MeshRenderer>();
            ASSERT_TRUE(r && r->mesh) << name << " " << o->Name();
            ASSERT_FALSE(r->mesh->vertices.empty()) << name << " " << o->Name();
            // The track's road carries the light baked into its vertex colours; the map's copy is plain.
            EXPECT_EQ(r->mesh->colors.size(), o->Name() == "road" ? r->mesh->vertices.size() : 0u) << name << " " << o->Name();
            road |= o->Name() == "MinimapRoad" && o->Layer() == rl::LayerNames::Instance().NameToLayer("Minimap");
        }
        EXPECT_TRUE(road) << name;
    }
}
