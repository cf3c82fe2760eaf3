/*
 * Runs track descriptions through parsing, centre line, geometry and scene, and checks what each
 * stage gives: repeatable output, placements along the lap, refusals with a reason, checkpoint
 * times, replay viewpoints and set pieces. A small inline track serves several tests, two of which
 * change a field after parsing. Tests that build a scene first register the engine and game
 * components and read the common scene data from the assets; those that stop at the geometry do
 * neither.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>

#include "engine/EngineComponents.h"
#include "engine/scene/Resources.h"
#include "game/GameComponents.h"
#include "tools/trackbuilder/CentreLine.h"
#include "tools/trackbuilder/TrackGeometry.h"
#include "tools/trackbuilder/TrackScene.h"

using namespace trackbuilder;

namespace {
// A file that cannot be opened gives an empty string rather than an error, so a wrong path shows
// up later, when the text is parsed.
std::string ReadAsset(const std::string& rel) {
    std::ifstream in(rl::Resources::AssetsRoot() / rel);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The control points lie about 866 m apart in all, going once round, so nodes every 20 m come to
// far more than the 20 the placement test asks for. The single checkpoint, speed trap and tunnel
// are counted there too, so adding one here means changing those checks.
const char* kSmallTrack = R"({
  "name": "Test Oval", "sceneName": "TestOval", "seed": 5, "width": 10, "nodeSpacing": 20,
  "points": [[0, 0], [0, 200], [100, 260], [200, 200], [200, 0], [100, -60]],
  "checkpoints": [0.5], "speedTraps": [0.25], "tunnels": [{"from": 0.6, "to": 0.7}], "trees": 20
})";
}  // namespace

TEST(TrackBuilder, SameDescriptionGivesTheSameSceneAndMeshes) {
    rl::RegisterEngineComponents();
    Pelotan::RegisterGameComponents();
    std::string error;
    auto d = TrackDescription::Parse(kSmallTrack, error);
    ASSERT_TRUE(d) << error;
    rl::Json common = rl::Json::parse(ReadAsset("Tracks/TrackCommon.json"));
    std::string first, second;
    // Each pass makes its own centre line, geometry and scene from the one description, so
    // anything random that the seed does not fix, or state left over from the first pass, shows up
    // as a difference in the text.
    for (std::string* out : {&first, &second}) {
        CentreLine line(*d);
        TrackGeometry g = BuildGeometry(*d, line);
        rl::Json scene = BuildTrackScene(*d, g, common, "Meshes/Tracks/TestOval", error);
        ASSERT_FALSE(scene.is_null()) << error;
        *out = scene.dump();
        // The meshes are compared as OBJ text, so differences smaller than the written decimals do
        // not count.
        for (auto& m : g.meshes) *out += WriteObj(m.mesh, m.name);
    }
    EXPECT_EQ(first, second);
}

TEST(TrackBuilder, PlacesNodesGridAndVolumesAlongTheLap) {
    std::string error;
    auto d = TrackDescription::Parse(kSmallTrack, error);
    ASSERT_TRUE(d) << error;
    CentreLine line(*d);
    TrackGeometry g = BuildGeometry(*d, line);
    // Has to stop the test on failure: front() and back() below need a list that is not empty.
    ASSERT_GE(g.routeNodes.size(), 20u);
    for (size_t i = 0; i < g.routeNodes.size(); ++i) {
        char name[24];
        // Names are the index padded to three digits, so node 7 is "007"; from 1000 on the name
        // simply grows longer.
        std::snprintf(name, sizeof name, "%03zu", i);
        EXPECT_EQ(g.routeNodes[i].name, name);
        if (i > 0) {
            EXPECT_GT(g.routeNodes[i].lapFraction, g.routeNodes[i - 1].lapFraction);
        }
    }
    EXPECT_GT(g.routeNodes.front().lapFraction, 0.0f);  // just past the line
    EXPECT_LT(g.routeNodes.back().lapFraction, 1.0f);   // the line comes after the last node
    // Every grid slot is behind the line, facing along the lap.
    CentreSample start = line.At(0);
    // A negative dot product with the start's forward direction means behind the line: a slot 8 m
    // back gives -8, however far it stands to the side on level ground.
    for (auto& slot : g.gridSlots) EXPECT_LT(rl::Vector3::Dot(slot.position - start.position, start.forward), 0.0f) << slot.name;
    EXPECT_EQ(g.checkpoints.size(), 1u);
    EXPECT_EQ(g.speedTraps.size(), 1u);
    EXPECT_EQ(g.tunnelZones.size(), 1u);
    EXPECT_NEAR(g.lapLength, line.Length(), 1e-3);
}

TEST(TrackBuilder, BadDescriptionsAreRefusedWithAReason) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"{", "not valid JSON"},
        {R"({"name": "x", "sceneName": "x", "points": [[0, 0], [1, 1]]})", "at least 4 control points"},
        {R"({"name": "x", "points": [[0, 0], [1, 1], [2, 2], [3, 3]]})", "bad track description"},
        {R"({"name": "x", "sceneName": "x", "width": 1, "points": [[0, 0], [0, 9], [9, 9], [9, 0]]})", "width"},
        // Hostile values: an overflowing literal, a point beyond float, a point 200 km out, a string as a number.
        {R"({"name": "x", "sceneName": "x", "points": [[0, 0], [1e400, 9], [9, 9], [9, 0]]})", "not valid JSON"},
        {R"({"name": "x", "sceneName": "x", "points": [[0, 0], [1e300, 9], [9, 9], [9, 0]]})", "points[1]: coordinates within 100 km"},
        {R"({"name": "x", "sceneName": "x", "points": [[0, 0], [0, 200000], [9, 9], [9, 0]]})", "points[1]"},
        {R"({"name": "x", "sceneName": "x", "points": [[0, 0], [0, 9], [9, 9], {"x": "9", "z": 0}]})", "bad track description"},
        {R"({"name": "x", "sceneName": "x", "trees": 99999999, "points": [[0, 0], [0, 9], [9, 9], [9, 0]]})", "trees"},
    };
    for (auto& c : cases) {
        // A fresh string for each case, so that a reason left by the one before cannot satisfy
        // this one.
        std::string error;
        EXPECT_FALSE(TrackDescription::Parse(c.text, error));
        // Only part of the message is matched, so the wording around it may change as long as the
        // cause is still named.
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}

TEST(TrackBuilder, CheckpointClockFollowsTheDistancesAndThePace) {
    std::string error;
    auto d = TrackDescription::Parse(kSmallTrack, error);
    ASSERT_TRUE(d) << error;
    // The gaps to the next checkpoint are 0.1, 0.4 and, over the finish line from 0.75 to 0.25,
    // 0.5 of the lap. They add up to one whole lap, which the sum check below relies on.
    d->checkpoints = {0.25f, 0.35f, 0.75f};
    CentreLine line(*d);
    RiderPace pace;
    TrackGeometry g = BuildGeometry(*d, line, pace);
    const CheckpointTimes& t = g.checkpointTimes;
    ASSERT_EQ(t.added.size(), 3u);
    // Each addition carries the rider to the next checkpoint: a lap's worth in all, give or take the
    // rounding up to whole seconds.
    const float sum = t.added[0] + t.added[1] + t.added[2];
    EXPECT_GE(sum, t.lap);
    // Rounding up adds less than a second to each of the three additions, hence the 3.
    EXPECT_LE(sum, t.lap + 3);
    EXPECT_GT(t.added[1], t.added[0] * 2) << "four tenths of the lap take longer than one";
    // From a standstill behind the line the first stretch takes longer than the same stretch flying.
    EXPECT_GT(t.start, t.lap * 0.25f);
    // The scene carries the clock: the starting time on the race controller, the additions on the
    // checkpoints in lap order.
    rl::RegisterEngineComponents();
    Pelotan::RegisterGameComponents();
    rl::Json common = rl::Json::parse(ReadAsset("Tracks/TrackCommon.json"));
    rl::Json scene = BuildTrackScene(*d, g, common, "Meshes/Tracks/TestOval", error);
    ASSERT_FALSE(scene.is_null()) << error;
    std::vector<float> added;
    // Stays at -1 if no race controller is found, so the comparison below fails instead of passing
    // by chance.
    float start = -1;
    // A std::function because the lambda calls itself by name. An object without components or
    // children yields an empty array, which ends the descent. Parents come before children and
    // siblings keep their order, so the additions are gathered in scene order and can be compared
    // as a list.
    std::function<void(const rl::Json&)> walk = [&](const rl::Json& o) {
        for (auto& c : o.value("components", rl::Json::array())) {
            if (c["type"] == "RaceManager") start = c["fields"]["initialCheckpointTime"].get<float>();
            if (c["type"] == "Checkpoint" && c["fields"]["checkpointType"] == "TimeCheckpoint")
                added.push_back(c["fields"]["timeToAdd"].get<float>());
        }
        for (auto& child : o.value("children", rl::Json::array())) walk(child);
    };
    for (auto& o : scene["objects"]) walk(o);
    EXPECT_EQ(start, t.start);
    EXPECT_EQ(added, t.added);
    // A slower rider gets more time everywhere.
    pace.share = 0.6f;
    const CheckpointTimes slow = BuildGeometry(*d, line, pace).checkpointTimes;
    EXPECT_GT(slow.start, t.start);
    for (size_t k = 0; k < 3; ++k) EXPECT_GT(slow.added[k], t.added[k]) << k;
    // Lap time goes with the inverse of the share, and the first build is taken to have run at
    // 0.9. A lap of 100 s must therefore become 150 s, give or take 1 s.
    EXPECT_NEAR(slow.lap, t.lap * 0.9f / 0.6f, 0.01f * t.lap);
}

// The replay's trackside cameras: every point of the route of every track (and of a track with a
// tunnel) has a viewpoint within 60 m, and each viewpoint looks at the road beside it.
TEST(TrackBuilder, TracksideViewpointsCoverTheWholeLap) {
    std::vector<std::string> descriptions = {kSmallTrack};
    for (const char* name : {"AirportLoop", "HarbourCoast", "MountainPass"}) descriptions.push_back(ReadAsset(std::string("Tracks/") + name + ".track.json"));
    for (const std::string& text : descriptions) {
        std::string error;
        auto d = TrackDescription::Parse(text, error);
        ASSERT_TRUE(d) << error;
        CentreLine line(*d);
        TrackGeometry g = BuildGeometry(*d, line);
        ASSERT_GE(g.viewpoints.size(), 3u) << d->name;
        float worst = 0;
        // For each sample the nearest viewpoint is found, and the worst of these distances is
        // kept: one gap in the coverage fails the track, however dense the viewpoints are
        // elsewhere.
        for (const CentreSample& s : line.Samples()) {
            float nearest = 1e9f;
            for (const Placement& v : g.viewpoints) nearest = std::min(nearest, (v.position - s.position).Magnitude());
            worst = std::max(worst, nearest);
        }
        EXPECT_LT(worst, 60.0f) << d->name;
        for (const Placement& v : g.viewpoints) {
            float along = 0;
            // This call also fills in along, which the height check on the next line reads, so the
            // two must stay in this order.
            EXPECT_LT(line.DistanceTo(v.position, &along), 30.0f) << d->name << " " << v.name;
            EXPECT_GT(v.position.y, line.At(along).position.y + 2) << d->name << " " << v.name;  // above the road
        }
    }
}

// Set-piece zones across the road and a spawner beside it holding a built template; a spawner on a
// spot the track does not have is refused with its name.
TEST(TrackBuilder, SetPieceZonesAndSpawnersGoWhereTheDescriptionSays) {
    rl::RegisterEngineComponents();
    Pelotan::RegisterGameComponents();
    std::string error;
    auto d = TrackDescription::Parse(kSmallTrack, error);
    ASSERT_TRUE(d) << error;
    // Replaced after parsing, so the rest of the track stays the one the other tests use. The
    // first zone and the spawner share the lap fraction 0.25, which lets one centre-line sample
    // serve to check both.
    d->setPieces = R"({"zones": [{"tag": "HELICOPTER-2", "at": 0.25}, {"tag": "ADMOB", "at": 0.5}],
        "spawners": [{"type": "SHOOTHELICOPTER", "lap": 0.25, "side": "left", "offset": 40, "height": 12, "turn": 90,
                      "fields": {"shootHelicopter2": {"ref": {"template": "SetPieces/Train"}}}}]})";
    CentreLine line(*d);
    TrackGeometry g = BuildGeometry(*d, line);
    rl::Json common = rl::Json::parse(ReadAsset("Tracks/TrackCommon.json"));
    rl::Json scene = BuildTrackScene(*d, g, common, "Meshes/Tracks/TestOval", error);
    ASSERT_FALSE(scene.is_null()) << error;
    std::vector<rl::Json> zones, spawners;
    // Collects whole objects by name at any depth. The checks below index the zones, so they also
    // require the description's order to survive in the scene.
    std::function<void(const rl::Json&)> walk = [&](const rl::Json& o) {
        if (o["name"] == "SetPieceZone") zones.push_back(o);
        if (o["name"] == "SetPieceSpawner") spawners.push_back(o);
        for (auto& child : o.value("children", rl::Json::array())) walk(child);
    };
    for (auto& o : scene["objects"]) walk(o);
    ASSERT_EQ(zones.size(), 2u);
    EXPECT_EQ(zones[0]["tag"], "HELICOPTER-2");
    EXPECT_EQ(zones[1]["tag"], "ADMOB");
    CentreSample quarter = line.AtFraction(0.25f);
    const rl::Json& zp = zones[0]["position"];
    // Measured on the ground plane only; the zone's height is left out.
    EXPECT_NEAR(std::hypot(zp[0].get<float>() - quarter.position.x, zp[2].get<float>() - quarter.position.z), 0, 1.5f)
        << "across the road at its lap fraction";
    EXPECT_EQ(zones[0]["components"][0]["fields"]["isTrigger"], true);
    ASSERT_EQ(spawners.size(), 1u);
    const rl::Json& sp = spawners[0]["position"];
    // The horizontal distance from the centre line must equal the offset of 40. The 12 m of height
    // is checked apart, against the road's own height at that point.
    EXPECT_NEAR(std::hypot(sp[0].get<float>() - quarter.position.x, sp[2].get<float>() - quarter.position.z), 40, 1.5f);
    EXPECT_NEAR(sp[1].get<float>(), quarter.position.y + 12, 0.6f);
    const rl::Json& fields = spawners[0]["components"][0]["fields"];
    // The template reference must arrive in the component's fields as it was written in the
    // description.
    EXPECT_EQ(fields["shootHelicopter2"]["ref"]["template"], "SetPieces/Train");

    d->setPieces = R"({"spawners": [{"type": "SHOOTA350", "spot": "Runway"}]})";
    // Cleared so that the name found below can only come from this build.
    error.clear();
    TrackGeometry g2 = BuildGeometry(*d, line);
    // The geometry is built without complaint first; the unknown spot is refused at the scene
    // stage, with a null scene and the reason in error.
    EXPECT_TRUE(BuildTrackScene(*d, g2, common, "Meshes/Tracks/TestOval", error).is_null());
    EXPECT_NE(error.find("Runway"), std::string::npos) << error;
}
