#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsMaterial.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/LayerNames.h"
#include "game/vehicle/MotorbikeHubLink.h"
#include "game/vehicle/Motorbike_Controller.h"
#include "game/vehicle/Skidmark.h"
#include "game/vehicle/SurfaceManager.h"
#include "game/vehicle/Wheels.h"
#include "tests/game/vehicle/BikeRig.h"

using namespace Pelotan;
using Pelotan::test::BikeRig;
using rl::Vector3;

namespace {

// Ground of one material over a stretch of z, a little below the wheels (radius 0.3).
void Ground(rl::World& w, const std::string& material, float z0, float z1) {
    auto* o = w.CreateObject("Ground" + material);
    o->SetLayer(rl::LayerNames::Instance().NameToLayer("Ground"));
    o->transform.SetPosition({0, -0.3f, 0});
    auto* mesh = o->AddComponent<rl::MeshCollider>();
    const float h = 400;
    mesh->SetMesh({{-h, 0, z0}, {h, 0, z0}, {h, 0, z1}, {-h, 0, z1}}, {0, 2, 1, 0, 3, 2});
    mesh->sharedMaterial = rl::PhysicsMaterial::Make(material);
}

// The scene's surfaces as the track builder writes them (grip, drag, particles), asphalt for z < 0
// and gravel beyond, and the mark renderer.
void SurfaceScene(rl::World& w, float gravelFrom) {
    Ground(w, "Asphalt", -2000, gravelFrom);
    Ground(w, "Gravel", gravelFrom, 2000);
    rl::SceneObject* effects = w.CreateObject("Effects");
    rl::SceneObject* dust = w.CreateObject("GravelSpray", &effects->transform);
    dust->AddComponent<rl::ParticleSystem>()->playOnAwake = false;
    effects->SetActive(false);
    auto* manager = w.CreateObject("Surfaces")->AddComponent<SurfaceManager>();
    PhysicMaterialSurface asphalt;
    asphalt.surfaceName = "Asphalt";
    asphalt.physicMaterial = rl::PhysicsMaterial::Make("Asphalt");
    asphalt.skidSound = {"Sounds/Skid.wav"};
    PhysicMaterialSurface gravel;
    gravel.surfaceName = "Gravel";
    gravel.surfaceType = SurfaceType::OffRoad;
    gravel.physicMaterial = rl::PhysicsMaterial::Make("Gravel");
    gravel.skidParticle = dust;
    gravel.allowSkidmark = false;
    gravel.isPenaltySurface = true;
    gravel.grip = 0.55f;
    gravel.rollingResistance = 0.12f;
    manager->physicMaterialSurface = {asphalt, gravel};
    auto* marks = w.CreateObject("Skidmarks")->AddComponent<Skidmark>();
    marks->skidmarksMaterial = std::make_shared<rl::Material>("Marks", rl::ShaderKind::UnlitTransparent);
}

struct Stop {
    float distance;
    int marks;
    bool frontSawGravel;
};

// Full brakes from 60 km/h until the bike has stopped; frames of the given length.
Stop BrakeFrom60(float gravelFrom, double frame) {
    BikeRig rig("Falcon600", false, [&](rl::World& w) { SurfaceScene(w, gravelFrom); });
    rig.RunSeconds(0.5);
    rig.SetForwardSpeed(60);
    const Vector3 start = rig.body->Position();
    auto* front = rig.controller->coll_frontWheel->GetComponent<Wheels>();
    bool sawGravel = false;
    for (int k = 0; k < int(8 / frame) && (k < 5 || rig.SpeedKmh() > 0.5f); ++k) {
        rig.hub->thang = 1;
        rig.world->Frame(frame);
        sawGravel = sawGravel || front->surfaceName == "Gravel";
    }
    auto* marks = rig.world->FindObjectOfType<Skidmark>();
    return {(rig.body->Position() - start).Magnitude(), marks->markIndex, sawGravel};
}

}  // namespace

TEST(Surfaces, EachWheelReportsTheGroundItStandsOnAndTakesItsGrip) {
    // Front wheel on the gravel, rear on the asphalt.
    BikeRig rig("Falcon600", false, [](rl::World& w) { SurfaceScene(w, 0.0f); });
    rig.RunSeconds(0.5);
    auto* front = rig.controller->coll_frontWheel->GetComponent<Wheels>();
    auto* rear = rig.controller->coll_rearWheel->GetComponent<Wheels>();
    ASSERT_TRUE(front && rear) << "the bike physics gives each wheel a surface reader";
    EXPECT_EQ(front->surfaceName, "Gravel");
    EXPECT_EQ(rear->surfaceName, "Asphalt");
    EXPECT_TRUE(front->wheelOnPenaltySurface);
    EXPECT_FALSE(rear->wheelOnPenaltySurface);
    EXPECT_FLOAT_EQ(rig.controller->coll_frontWheel->frictionScale, 0.55f);
    EXPECT_FLOAT_EQ(rig.controller->coll_rearWheel->frictionScale, 1.0f);
    EXPECT_EQ(rear->skidSound.path, "Sounds/Skid.wav");
    EXPECT_TRUE(front->skidSound.path.empty()) << "gravel has no skid squeal";
    // One particle copy per template under each wheel.
    EXPECT_EQ(front->wheelParticleChildren, std::vector<std::string>{"GravelSpray(Clone)"});
    EXPECT_FALSE(front->shouldEmit) << "standing on gravel raises no effects";
}

TEST(Surfaces, GravelStopsABikeLaterThanAsphaltAtAnyFrameRate) {
    const Stop asphalt = BrakeFrom60(1000, 1 / 60.0);
    const Stop gravel = BrakeFrom60(-1000, 1 / 60.0);
    const Stop gravel25 = BrakeFrom60(-1000, 1 / 25.0);
    EXPECT_GT(asphalt.distance, 5.0f);
    // The locked front slides on either ground; the rear brake stays within even the gravel's grip,
    // so only the front's share of the stop grows.
    EXPECT_GT(gravel.distance, asphalt.distance * 1.05f) << "asphalt " << asphalt.distance << " m, gravel " << gravel.distance << " m";
    EXPECT_NEAR(gravel25.distance, gravel.distance, 0.05f * gravel.distance);
    EXPECT_TRUE(gravel.frontSawGravel);
    EXPECT_GT(asphalt.marks, 1) << "a locked rear wheel leaves marks on asphalt";
    EXPECT_EQ(gravel.marks, 0) << "gravel takes no marks";
}

TEST(Surfaces, OffRoadRaisesEffectsOnlyAboveWalkingPace) {
    struct Case {
        float kmh;
        bool effects;
    } cases[] = {{15, false}, {40, true}};
    for (const Case& c : cases) {
        BikeRig rig("Falcon600", false, [](rl::World& w) { SurfaceScene(w, -1000); });
        rig.RunSeconds(0.3);
        rig.SetForwardSpeed(c.kmh);
        auto* rear = rig.controller->coll_rearWheel->GetComponent<Wheels>();
        auto* spray = rig.controller->coll_rearWheel->Object().GetComponentInChildren<rl::ParticleSystem>();
        ASSERT_NE(spray, nullptr);
        rig.Steps(30);  // the wheels spin up to the ground's speed: no slip of their own
        EXPECT_EQ(rear->shouldEmit, c.effects) << c.kmh << " km/h";
        if (c.effects) {
            EXPECT_GT(spray->ParticleCount(), 0);
        }
    }
}

// Dust is thrown by the ground the tyre covers: as much in one second at 10 frames a second as at 60,
// and spread along the wheel's way rather than heaped where it stood when a frame was drawn.
TEST(Surfaces, OffRoadDustIsThrownByTheGroundCoveredAtAnyFrameRate) {
    struct Thrown {
        int count;
        float gap;  // m along the road between neighbouring particles, at most
    };
    auto ride = [](double frame) {
        BikeRig rig("Falcon600", false, [](rl::World& w) { SurfaceScene(w, -1000); });
        rig.RunSeconds(0.3);
        rig.SetForwardSpeed(40);
        auto* spray = rig.controller->coll_rearWheel->Object().GetComponentInChildren<rl::ParticleSystem>();
        if (!spray) return Thrown{-1, 0};
        spray->startLifetime = 5;  // none dies within the second counted
        spray->Stop(true);
        for (int k = 0; k < int(1 / frame + 0.5); ++k) rig.world->Frame(frame);
        std::vector<float> z;
        for (const auto& p : spray->Particles()) z.push_back(p.position.z);
        std::sort(z.begin(), z.end());
        float gap = 0;
        for (size_t i = 1; i < z.size(); ++i) gap = std::max(gap, z[i] - z[i - 1]);
        return Thrown{spray->ParticleCount(), gap};
    };
    const Thrown at60 = ride(1 / 60.0), at10 = ride(1 / 10.0);
    // About 11 m/s of rolling: so many a second and so many a metre.
    EXPECT_NEAR(at60.count, Wheels::kParticlesPerSecond + Wheels::kParticlesPerMetre * 11, 8);
    EXPECT_NEAR(at10.count, at60.count, 2);
    EXPECT_LT(at10.gap, 0.6f) << "a frame's dust lies along the metres ridden in it";
}

TEST(Surfaces, TheHeaviestTerrainLayerWinsAndTheLowerOnATie) {
    rl::World w;
    w.MakeCurrent();
    auto* t = w.CreateObject("Terrain")->AddComponent<rl::TerrainCollider>();
    t->terrainData.alphamapResolution = 2;
    t->terrainData.alphamapLayers = 3;
    t->terrainData.size = {100, 10, 100};
    // [z][x][layer]: a split cell, a clear winner, an empty cell, a three-way tie.
    t->terrainData.alphamaps = {0, 0.5f, 0.5f, 0.1f, 0.2f, 0.7f, 0, 0, 0, 0.3f, 0.3f, 0.3f};
    auto* wheel = w.CreateObject("Wheel")->AddComponent<Wheels>();
    wheel->terrain = t;
    EXPECT_EQ(wheel->GetTerrainTexture({10, 0, 10}), 1);
    EXPECT_EQ(wheel->GetTerrainTexture({90, 0, 10}), 2);
    EXPECT_EQ(wheel->GetTerrainTexture({10, 0, 90}), 0);
    EXPECT_EQ(wheel->GetTerrainTexture({90, 0, 90}), 0);
}

// The framework-driven street bike carries the same surface readers on its wheels: on gravel at
// speed they report the ground, take its grip and throw its spray; braking hard on asphalt, the
// controller's slip limits lay marks.
TEST(Surfaces, TheFrameworkBikesWheelsReadTheGroundToo) {
    struct Case {
        float gravelFrom;
        float brake;
        const char* surface;
    } cases[] = {{-1000, 0, "Gravel"}, {1000, 1, "Asphalt"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.surface);
        BikeRig rig("Sparrow300", false, [&](rl::World& w) { SurfaceScene(w, c.gravelFrom); });
        auto* bike = rig.bike->GetComponent<Motorbike_Controller>();
        ASSERT_NE(bike, nullptr);
        if (auto* link = rig.bike->GetComponent<MotorbikeHubLink>()) link->SetEnabled(false);
        bike->controllable = true;
        rig.RunSeconds(0.3f);
        rig.SetForwardSpeed(50);
        bike->motorInput = c.brake > 0 ? 0 : 0.4f;
        bike->brakeInput = c.brake;
        auto* front = bike->frontWheelCollider->GetComponent<Wheels>();
        auto* rear = bike->rearWheelCollider->GetComponent<Wheels>();
        ASSERT_TRUE(front && rear) << "the template puts a surface reader on each wheel";
        EXPECT_EQ(bike->wheelsComponent.size(), 2u);
        rig.Steps(40);
        EXPECT_EQ(front->surfaceName, c.surface);
        EXPECT_EQ(rear->surfaceName, c.surface);
        auto* marks = rig.world->FindObjectOfType<Skidmark>();
        if (c.brake > 0) {
            EXPECT_GT(marks->markIndex, 1) << "a braking slide leaves marks on asphalt";
        } else {
            EXPECT_FLOAT_EQ(bike->rearWheelCollider->frictionScale, 0.55f);
            auto* spray = bike->rearWheelCollider->Object().GetComponentInChildren<rl::ParticleSystem>();
            ASSERT_NE(spray, nullptr);
            EXPECT_GT(spray->ParticleCount(), 0) << "gravel spray at speed";
            EXPECT_EQ(marks->markIndex, 0) << "gravel takes no marks";
        }
    }
}
