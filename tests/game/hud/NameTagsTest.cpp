#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/EngineComponents.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Text.h"
#include "game/GameComponents.h"
#include "game/camera/MinimapFollowTarget.h"
#include "game/hud/RacerName.h"
#include "game/hud/RacerPointer.h"
#include "game/hud/TextAlpha.h"
#include "game/hud/WaypointArrow.h"
#include "game/race/RaceManager.h"
#include "game/race/Statistics.h"

namespace Pelotan::test {
namespace {

using rl::Vector3;

// A race in the Racing state with the player at the origin facing +Z, the chase view behind it, and
// racers placed by hand (their statistics disabled, so only the test moves the figures).
struct TagTrack {
    TagTrack() {
        rl::RegisterEngineComponents();
        RegisterGameComponents();
        rl::SceneObject* controller = world.CreateObject("RaceManager");
        race = controller->AddComponent<RaceManager>();
        race->SetEnabled(false);
        race->_raceState = RaceState::Racing;
        player = Racer("You", {0, 0, 0}, 3);
        player->Object().SetTag("Player");
        rl::SceneObject* view = world.CreateObject("View");
        view->SetTag(rl::Camera::kMainViewTag);
        camera = view->AddComponent<rl::Camera>();
        view->transform.SetPosition({0, 1.5f, -5});
    }
    Statistics* Racer(const std::string& name, Vector3 at, int rank) {
        rl::SceneObject* o = world.CreateObject(name);
        o->transform.SetPosition(at);
        auto* s = o->AddComponent<Statistics>();
        s->SetEnabled(false);
        s->racerDetails.racerName = name;
        s->rank = rank;
        return s;
    }
    // A tag as race setup makes it: three text lines as children, Initialize once the target is set.
    RacerName* Tag(Statistics& opponent, DisplayMode mode) {
        rl::SceneObject* o = world.CreateObject("Tag");
        auto* tag = o->AddComponent<RacerName>();
        tag->displayMode = mode;
        tag->racerPosition.Reset(world.CreateObject("Position", &o->transform)->AddComponent<rl::TextMesh>());
        tag->racerName.Reset(world.CreateObject("Name", &o->transform)->AddComponent<rl::TextMesh>());
        tag->racerDistance.Reset(world.CreateObject("Distance", &o->transform)->AddComponent<rl::TextMesh>());
        tag->target.Reset(&opponent.Object());
        tag->Initialize();
        return tag;
    }
    static bool Shown(const RacerName& tag) {
        for (rl::Transform* c : tag.GetTransform().Children())
            if (!c->Object().ActiveSelf()) return false;
        return true;
    }
    void Frame() { world.Frame(0.02f); }

    rl::World world;
    RaceManager* race = nullptr;
    Statistics* player = nullptr;
    rl::Camera* camera = nullptr;
};

// Near and in front shows; farther than 30 m, beside-and-behind the player, or behind the view's
// lens does not. The tag rides on its opponent, turned with it.
TEST(NameTags, ShownWhenNearAndAheadOfPlayerAndCamera) {
    struct Case {
        const char* what;
        Vector3 opponent;
        Vector3 cameraAt;
        bool shown;
    };
    const Case cases[] = {
        {"30 m ahead", {0, 0, 30}, {0, 1.5f, -5}, true},
        {"30.5 m ahead", {0, 0, 30.5f}, {0, 1.5f, -5}, false},
        {"beside, slightly behind", {3, 0, -0.2f}, {0, 1.5f, -5}, false},
        {"ahead of the player but behind the camera", {0, 0, 10}, {0, 1.5f, 20}, false},
        {"ahead of the player and of the camera", {0, 0, 10}, {0, 1.5f, 5}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TagTrack t;
        t.camera->GetTransform().SetPosition(c.cameraAt);
        Statistics* other = t.Racer("Rider", c.opponent, 2);
        other->GetTransform().SetRotation(rl::Quaternion::Euler(0, 30, 0));
        RacerName* tag = t.Tag(*other, DisplayMode::AlwaysDisplay);
        t.Frame();
        EXPECT_EQ(TagTrack::Shown(*tag), c.shown);
        EXPECT_EQ(tag->GetTransform().Parent(), &other->GetTransform());
        EXPECT_NEAR(tag->GetTransform().EulerAngles().y, 30, 1e-3);
    }
}

// Where nobody watches the tags are left as they are: no text written, nothing shown or hidden.
TEST(NameTags, LeftAloneWhereNobodyWatches) {
    TagTrack t;
    t.world.AddService<rl::Renderer>(std::make_unique<rl::NullRenderer>(rl::NullRenderer::Detail::Listeners));
    RacerName* near = t.Tag(*t.Racer("Near", {0, 0, 10}, 2), DisplayMode::AlwaysDisplay);
    RacerName* far = t.Tag(*t.Racer("Far", {0, 0, 80}, 1), DisplayMode::AlwaysDisplay);
    const bool nearShown = TagTrack::Shown(*near), farShown = TagTrack::Shown(*far);
    t.Frame();
    EXPECT_EQ(near->racerName->text, "");
    EXPECT_EQ(TagTrack::Shown(*near), nearShown);
    EXPECT_EQ(TagTrack::Shown(*far), farShown);
}

// With the player third, only the rider in second place carries a tag; its lines read the rank,
// the name and the whole metres.
TEST(NameTags, OnlyRankAheadTagsTheRiderOnePlaceAhead) {
    TagTrack t;
    std::vector<RacerName*> tags;
    const int ranks[] = {1, 2, 4};
    for (int rank : ranks) tags.push_back(t.Tag(*t.Racer("Rider " + std::to_string(rank), {float(rank), 0, 12.9f}, rank), DisplayMode::OnlyRankAhead));
    t.Frame();
    EXPECT_FALSE(TagTrack::Shown(*tags[0]));
    EXPECT_TRUE(TagTrack::Shown(*tags[1]));
    EXPECT_FALSE(TagTrack::Shown(*tags[2]));
    tags[1]->target->transform.SetPosition({0, 0, 12.9f});
    t.Frame();
    EXPECT_EQ(tags[1]->racerPosition->text, "2");
    EXPECT_EQ(tags[1]->racerName->text, "Rider 2");
    EXPECT_EQ(tags[1]->racerDistance->text, "12M");
}

// Outside racing (grid, pause, results, replay) no tag shows, and it comes back with racing.
TEST(NameTags, HiddenOutsideRacing) {
    TagTrack t;
    RacerName* tag = t.Tag(*t.Racer("Rider", {0, 0, 10}, 2), DisplayMode::AlwaysDisplay);
    for (RaceState s : {RaceState::StartingGrid, RaceState::Paused, RaceState::Complete, RaceState::Replay}) {
        t.race->_raceState = s;
        t.Frame();
        EXPECT_FALSE(TagTrack::Shown(*tag)) << rl::EnumToString(s);
    }
    t.race->_raceState = RaceState::Racing;
    t.Frame();
    EXPECT_TRUE(TagTrack::Shown(*tag));
}

// Markers stay at their height over racers that climb and fall, turn only about the vertical, and
// sit in the following minimap camera's view where their racers are relative to the player.
TEST(MinimapMarkers, FixedHeightYawOnlyAndWhereTheRacerIsOnTheMap) {
    TagTrack t;
    t.player->GetTransform().SetPosition({100, 4, 50});
    Statistics* other = t.Racer("Rider", {144, 4, 72}, 1);
    std::vector<RacerPointer*> markers;
    for (Statistics* s : {t.player, other}) {
        auto* m = t.world.CreateObject("Marker")->AddComponent<RacerPointer>();
        m->target.Reset(&s->Object());
        markers.push_back(m);
    }
    rl::SceneObject* mapObject = t.world.CreateObject("MinimapCamera");
    mapObject->transform.SetRotation(rl::Quaternion::Euler(90, 0, 0));
    auto* map = mapObject->AddComponent<rl::Camera>();
    map->orthographic = true;
    map->orthographicSize = 110;
    map->farClipPlane = 200;
    map->SetAspect(1);
    auto* follow = mapObject->AddComponent<MinimapFollowTarget>();
    follow->followPosition = true;
    t.Frame();

    other->GetTransform().SetPositionAndRotation({144, 19, 72}, rl::Quaternion::Euler(10, 75, -20));
    t.Frame();
    const Vector3 p = markers[1]->GetTransform().Position();
    EXPECT_NEAR(p.y, 29, 1e-4) << "the racer climbed 15 m, the marker did not";
    const Vector3 e = markers[1]->GetTransform().EulerAngles();
    EXPECT_NEAR(e.x, 0, 1e-3);
    EXPECT_NEAR(e.z, 0, 1e-3);
    EXPECT_NEAR(e.y, 75, 2.5) << "dropping the tilt from the quaternion keeps roughly the heading";
    EXPECT_NEAR(mapObject->transform.Position().x, 100, 1e-4);
    EXPECT_NEAR(mapObject->transform.Position().z, 50, 1e-4);
    EXPECT_NEAR(mapObject->transform.Position().y, 100, 1e-4);

    const Vector3 mine = map->WorldToViewportPoint(markers[0]->GetTransform().Position());
    const Vector3 theirs = map->WorldToViewportPoint(p);
    EXPECT_NEAR(mine.x, 0.5f, 1e-4);
    EXPECT_NEAR(mine.y, 0.5f, 1e-4);
    EXPECT_NEAR(theirs.x, 0.5f + 44.0f / 220, 1e-4) << "east is right";
    EXPECT_NEAR(theirs.y, 0.5f + 22.0f / 220, 1e-4) << "north is up";
    EXPECT_GT(theirs.z, 0);
}

// The arrow turns towards the node the player heads for, and to the next one once that is passed;
// it shows only while the race is on.
TEST(WaypointArrowTest, HeadsForTheNextNodeWhileTheRaceIsOn) {
    TagTrack t;
    rl::SceneObject* arrow = t.world.CreateObject("WaypointArrow");
    arrow->transform.SetPosition({0, 1, 0});
    for (Vector3 at : {Vector3{0, 0, 50}, Vector3{50, 0, 50}}) {
        rl::SceneObject* node = t.world.CreateObject("Node");
        node->transform.SetPosition(at);
        t.player->path.emplace_back(node);
    }
    t.player->Object().AddComponent<WaypointArrow>();
    t.race->raceStarted = true;
    t.world.RunFor(3, 0.02);
    EXPECT_TRUE(arrow->ActiveSelf());
    EXPECT_NEAR(rl::Mathf::DeltaAngle(arrow->transform.EulerAngles().y, 0), 0, 0.5);

    t.player->currentNodeNumber = 1;  // node 0 passed
    t.world.RunFor(0.1, 0.02);
    const float partWay = arrow->transform.EulerAngles().y;
    EXPECT_GT(partWay, 1);
    EXPECT_LT(partWay, 44) << "it turns, not jumps";
    t.world.RunFor(4, 0.02);
    EXPECT_NEAR(arrow->transform.EulerAngles().y, 45, 0.5) << "from (0,1,0) towards (50,0,50)";
    EXPECT_NEAR(arrow->transform.EulerAngles().x, 0, 1e-3);

    t.race->raceCompleted = true;
    t.Frame();
    EXPECT_FALSE(arrow->ActiveSelf());
}

// The blink: up from 0 to 1 in 1/fadeSpeed s and back, on unscaled time, so also while paused.
TEST(TextAlphaTest, TriangleWaveOnUnscaledTime) {
    const double at[] = {0, 0.25, 0.5, 0.75, 1.0, 1.25};
    const float alpha[] = {0, 0.5f, 1, 0.5f, 0, 0.5f};
    for (size_t i = 0; i < std::size(at); ++i) EXPECT_NEAR(TextAlpha::AlphaAt(at[i], 2), alpha[i], 1e-5) << at[i];

    rl::RegisterEngineComponents();
    RegisterGameComponents();
    rl::World world;
    auto* text = world.CreateObject("Warning")->AddComponent<rl::Text>();
    text->text = "Wrong Way!";
    text->color = {1, 0.2f, 0.1f, 1};
    text->Object().AddComponent<TextAlpha>();
    world.time.SetTimeScale(0);
    world.Frame(0);
    for (int i = 0; i < 12; ++i) world.Frame(1.0 / 48);  // a quarter second
    EXPECT_NEAR(text->color.a, 0.5f, 0.02f);
    EXPECT_FLOAT_EQ(text->color.r, 1);
    text->text.clear();
    for (int i = 0; i < 12; ++i) world.Frame(1.0 / 48);
    EXPECT_NEAR(text->color.a, 0.5f, 0.02f) << "an empty text is left alone";
}

}  // namespace
}  // namespace Pelotan::test
