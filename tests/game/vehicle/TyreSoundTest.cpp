// The tyres as heard: the rolling loop and the skid follow the surface under the rear wheel, in
// the mix the audio library writes to a file.
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsMaterial.h"
#include "game/vehicle/BikeAudio.h"
#include "game/vehicle/SurfaceManager.h"
#include "game/vehicle/Wheels.h"
#include "tests/game/vehicle/BikeRig.h"
#include "tests/support/TempDir.h"
#include "tests/support/WaveAnalysis.h"

namespace Pelotan::test {
namespace {

// The scene's two surfaces as the track builder writes them: asphalt squeals, gravel has no skid loop.
void AddSurfaces(rl::World& w, const std::string& ground) {
    auto* manager = w.CreateObject("Surfaces")->AddComponent<SurfaceManager>();
    for (const char* name : {"Asphalt", "Gravel"}) {
        PhysicMaterialSurface s;
        s.surfaceName = name;
        s.physicMaterial = rl::PhysicsMaterial::Make(name);
        s.surfaceType = std::string(name) == "Gravel" ? SurfaceType::OffRoad : SurfaceType::OnRoad;
        if (s.surfaceType == SurfaceType::OnRoad) s.skidSound = rl::AssetPath{"Sounds/Skid.wav"};
        manager->physicMaterialSurface.push_back(s);
    }
    w.FindByName("Ground")->GetComponent<rl::MeshCollider>()->sharedMaterial = rl::PhysicsMaterial::Make(ground);
}

struct Heard {
    std::string path;
    std::string rollingClip, skidClip, surface;
};

// Rolls at 60 km/h for three seconds, off the throttle, heard from the rider's seat.
Heard Roll(const rl::test::TempDir& dir, const std::string& ground) {
    Heard h{(dir.path / (ground + ".wav")).string(), {}, {}, {}};
    BikeRig rig("Kestrel250", true, [&](rl::World& w) {
        w.AddService(rl::AudioSystem::CreateRecorder(h.path));
        AddSurfaces(w, ground);
    });
    rl::SceneObject* ears = rig.world->CreateObject("Ears", &rig.bike->transform);
    ears->transform.SetLocalPosition({0, 1.2f, -0.3f});
    ears->AddComponent<rl::AudioListener>();
    rig.RunSeconds(1.2f);  // the start-up sound
    for (int i = 0; i < 150; ++i) {
        rig.SetForwardSpeed(60);
        rig.Step();
    }
    auto* audio = rig.bike->GetComponent<BikeAudio>();
    h.rollingClip = audio->rollingSound ? audio->rollingSound->clip.path : "";
    h.skidClip = audio->skidSound ? audio->skidSound->clip.path : "";
    h.surface = rig.controller->coll_rearWheel->GetComponent<Wheels>()->surfaceName;
    return h;
}

TEST(TyreSound, GravelCrunchesWhereAsphaltHums) {
    rl::test::TempDir dir("rl-tyres");
    const Heard asphalt = Roll(dir, "Asphalt"), gravel = Roll(dir, "Gravel");
    EXPECT_EQ(asphalt.surface, "Asphalt");
    EXPECT_EQ(gravel.surface, "Gravel");
    EXPECT_EQ(asphalt.rollingClip, "Sounds/RollAsphalt.wav");
    EXPECT_EQ(gravel.rollingClip, "Sounds/RollGravel.wav");
    // The scene's squeal on asphalt; gravel has none of its own, so it scrabbles.
    EXPECT_EQ(asphalt.skidClip, "Sounds/Skid.wav");
    EXPECT_EQ(gravel.skidClip, "Sounds/SkidGravel.wav");

    // Same bike, same speed, same engine: the last two seconds differ by the tyres alone. Gravel
    // puts far more of the sound above 1.5 kHz.
    const rl::test::StereoSound a = rl::test::StereoSound::Read(asphalt.path), g = rl::test::StereoSound::Read(gravel.path);
    ASSERT_GT(a.Frames(), size_t(4 * 44100));
    ASSERT_EQ(a.Frames(), g.Frames());
    auto highShare = [](const rl::test::StereoSound& s) {
        double high = 0, all = 0;
        for (size_t from = size_t(2.2 * s.rate); from + 8192 < s.Frames(); from += 8192) {
            high += s.BandEnergy(from, 8192, 1500, 9000);
            all += s.BandEnergy(from, 8192, 30, 9000);
        }
        return all > 0 ? high / all : 0;
    };
    const double ha = highShare(a), hg = highShare(g);
    EXPECT_GT(hg, 2 * ha) << "high-frequency share: asphalt " << ha << ", gravel " << hg;
    EXPECT_GT(a.Rms(a.left, size_t(2.5 * a.rate), 44100), 0.005);
}

// The rolling loop's level and clip for a surface, speed and contact; the skid clip's choice.
TEST(TyreSound, RollingFollowsSpeedContactAndSurface) {
    BikeRig rig("Kestrel250");
    auto* audio = rig.bike->GetComponent<BikeAudio>();
    rl::AudioSource* roll = audio->rollingSound.Get();
    ASSERT_NE(roll, nullptr);
    EXPECT_EQ(roll->spatialBlend, 1);
    EXPECT_TRUE(roll->loop);
    struct Case {
        const char* surface;
        const char* sceneSkid;
        bool grounded;
        float kmh;
        float volume;
        const char* clip;
        const char* skid;
    };
    const Case cases[] = {
        {"", "", true, 50, 0.5f, "Sounds/RollAsphalt.wav", "Sounds/Skid.wav"},         // no surface read: the road
        {"Asphalt", "Sounds/Skid.wav", true, 150, 1, "Sounds/RollAsphalt.wav", "Sounds/Skid.wav"},
        {"Gravel", "", true, 100, 1, "Sounds/RollGravel.wav", "Sounds/SkidGravel.wav"},
        {"Grass", "", true, 100, 0.6f, "Sounds/RollGravel.wav", "Sounds/SkidGravel.wav"},
        {"Moon dust", "", true, 20, 0.2f, "Sounds/RollAsphalt.wav", "Sounds/Skid.wav"},  // unknown: the road
        {"Gravel", "", false, 100, 0, nullptr, "Sounds/SkidGravel.wav"},                 // in the air
        {"Gravel", "", true, 0, 0, nullptr, "Sounds/SkidGravel.wav"},                    // standing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.surface) + " " + std::to_string(c.kmh) + (c.grounded ? "" : " airborne"));
        audio->UpdateTyres(c.surface, rl::AssetPath{c.sceneSkid}, c.grounded, c.kmh);
        EXPECT_FLOAT_EQ(roll->volume, c.volume);
        EXPECT_EQ(roll->IsPlaying(), c.clip != nullptr);
        if (c.clip) {
            EXPECT_EQ(roll->clip.path, c.clip);
        }
        EXPECT_EQ(audio->skidSound->clip.path, c.skid);
    }
}

}  // namespace
}  // namespace Pelotan::test
