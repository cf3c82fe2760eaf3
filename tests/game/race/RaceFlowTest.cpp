/*
 * Runs races on a fixture track through countdown, pause, knock-out, finish, respawn and ghost,
 * and compares the state left behind with fixed expectations. A typical test sets fields on the
 * race, calls StartAndSpawn, advances game time with Run or RunUntil, then reads the race, the
 * racers' Statistics, the ranking and the stored preferences. Fields that steer spawning or the
 * countdown have to be set before StartAndSpawn. Times are checked from both sides, a little
 * before and a little after the moment at which something is due. The fixture class adds a fixed
 * random seed, a preferences sandbox and small lookups, while the knock-out texts and the time
 * format are tested without a track.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/EngineComponents.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/math/Random.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/LayerNames.h"
#include "game/GameComponents.h"
#include "game/ai/OpponentControl.h"
#include "game/input/PlayerControl.h"
#include "game/menu/PlayerData.h"
#include "game/race/KnockoutTexts.h"
#include "game/race/RaceManager.h"
#include "game/race/RankManager.h"
#include "game/race/Statistics.h"
#include "tests/support/FixtureTrack.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PrefsSandbox.h"

using namespace Pelotan;
using rl::SceneObject;
using rl::test::FixtureTrack;

namespace {

// gtest builds a new instance for each test, so the sandbox exists before SetUp runs and outlives
// a FixtureTrack declared in the test body.
class RaceFlow : public ::testing::Test {
protected:
    // Draws from rl::Random repeat from run to run, so a failing placement can be reproduced.
    void SetUp() override { rl::Random::Seed(99); }
    rl::test::PrefsSandbox store;

    // A null object gives null back instead of being dereferenced.
    static Statistics* StatsOf(SceneObject* o) { return o ? o->GetComponent<Statistics>() : nullptr; }
    // Goes by the tag and takes the first match in Racers() order; the result is null when the
    // player rides alone.
    static SceneObject* FirstOpponent(const FixtureTrack& t) {
        for (SceneObject* r : t.Racers())
            if (!r->CompareTag("Player")) return r;
        return nullptr;
    }
    // Layers are looked up by name, so the expectations hold even if the layer numbers are
    // rearranged.
    static int LayerOf(const std::string& name) { return rl::LayerNames::Instance().NameToLayer(name); }
    // Takes the first child of the racer's root as its body, and that child has to exist.
    // Knock-out and respawn move the body to another layer while the root keeps its own, so layer
    // checks must look here.
    static SceneObject* BodyOf(SceneObject* racer) { return &racer->transform.Child(0)->Object(); }
    // The race starts about a second after spawning, the player in the first slot.
    static void QuickStart(RaceManager* race) {
        // The start falls at delay + from + 1 seconds. With both at 0 only the closing one-second
        // tick is left; a delay of 3 and a count from 3 would give 7.
        race->countdownDelay = 0;
        race->countdownFrom = 0;
        // playerStartRank is only a request if the position is Selected; with Randomized, set-up
        // overwrites it with a drawn slot.
        race->_playerSpawnPosition = PlayerSpawnPosition::Selected;
        race->playerStartRank = 1;
    }
};

// ---- countdown -------------------------------------------------------------------------------

struct Tick {
    // The countdown opens at countdownFrom + 1, so a count from 3 yields 4, 3, 2, 1, 0.
    int value;
    // Seconds of game time, read after the frame in which the change was seen.
    double at;
};

// Game times at which currentCountdownTime changed, and when the race started.
std::vector<Tick> RecordCountdown(FixtureTrack& t, double seconds, double* startedAt) {
    // Changes are found by comparing the value after each frame with the last one seen. A recorded
    // time can therefore be up to one frame, 1/60 s, late, and two changes within a frame would
    // appear as one.
    std::vector<Tick> ticks;
    // The starting value is read after spawning, so it isn't recorded as a tick itself.
    int last = t.race->currentCountdownTime;
    *startedAt = -1;
    while (t.world.time.gameTime < seconds) {
        t.world.Frame(1.0 / 60.0);
        if (t.race->currentCountdownTime != last) {
            last = t.race->currentCountdownTime;
            ticks.push_back({last, t.world.time.gameTime});
        }
        // Only the first frame with raceStarted set counts. The -1 remains if the race doesn't
        // start within the given seconds, which then fails the caller's time check.
        if (t.race->raceStarted && *startedAt < 0) *startedAt = t.world.time.gameTime;
    }
    return ticks;
}

// Each case is watched for 9 s, beyond the latest start at 7 s, so surplus ticks would be recorded
// too and break the size check.
TEST_F(RaceFlow, CountdownTimelineFollowsDelayAndTicks) {
    struct Case {
        int from;
        std::vector<Tick> expected;  // value and approximate time
        double startAt;
    };
    // The first change comes when the 3 s wait ends, and then one follows each second. Counting
    // from 3 ends at 3 + 3 + 1 = 7 s, counting from 0 at 3 + 0 + 1 = 4 s.
    for (const Case& c : {Case{3, {{4, 3}, {3, 4}, {2, 5}, {1, 6}, {0, 7}}, 7},  // "3", "2", "1" at about 4, 5, 6 s
                          Case{0, {{1, 3}, {0, 4}}, 4}}) {                      // nothing shown, "GO!" 1 s after the wait
        FixtureTrack t;
        t.race->countdownFrom = c.from;
        t.StartAndSpawn();
        // Racing therefore doesn't mean that the racers are off; raceStarted tells that.
        EXPECT_EQ(t.race->_raceState, RaceState::Racing) << "the state switches before the numbers";
        double startedAt = 0;
        std::vector<Tick> ticks = RecordCountdown(t, 9, &startedAt);
        // This has to stop the test on a mismatch, because the loop below uses one index for both
        // vectors and ticks.back() needs an element.
        ASSERT_EQ(ticks.size(), c.expected.size()) << "from " << c.from;
        for (size_t i = 0; i < ticks.size(); ++i) {
            EXPECT_EQ(ticks[i].value, c.expected[i].value);
            // The tolerance of 0.05 s equals three frames.
            EXPECT_NEAR(ticks[i].at, c.expected[i].at, 0.05) << "from " << c.from << " tick " << i;
        }
        EXPECT_NEAR(startedAt, c.startAt, 0.05) << "from " << c.from;
        // The table gives the 0 tick and the start the same time, but the start must be strictly
        // later. One frame is about 0.017 s, so both still fit the tolerance.
        EXPECT_GT(startedAt, ticks.back().at) << "the start follows on a later frame";
        EXPECT_FALSE(t.race->startCountdown);
    }
}

// The player's bike carries a driver of its own (for auto drive and autopilot); the start must not
// switch it on beside the player's input, nor the player's input beside a driver already in charge.
TEST_F(RaceFlow, StartRaceEnablesEachRacersOwnDriverAndStartsTheClocks) {
    for (bool aiHasTheBike : {false, true}) {
        SCOPED_TRACE(aiHasTheBike ? "the driver was handed the bike before the start" : "the player rides");
        FixtureTrack t;
        t.race->countdownDelay = 0;
        t.StartAndSpawn();
        SceneObject* ai = FirstOpponent(t);
        // Switched off by hand first, so that finding it enabled later proves that the start did
        // it.
        ai->GetComponent<OpponentControl>()->SetEnabled(false);
        auto* input = t.Player()->AddComponent<PlayerControl>();
        auto* ownDriver = t.Player()->AddComponent<OpponentControl>();
        // Both components live through one frame before they are switched off, so their state at
        // the end comes from AIMode or the start and not from their own first frame.
        t.world.Frame(1.0 / 60.0);
        input->SetEnabled(false);
        ownDriver->SetEnabled(false);
        if (aiHasTheBike) StatsOf(t.Player())->AIMode();
        // With no delay the count from 3 takes about 4 s, which leaves a margin below the limit of
        // 6.
        ASSERT_TRUE(t.RunUntil([&] { return t.race->raceStarted; }, 6));
        EXPECT_TRUE(ai->GetComponent<OpponentControl>()->Enabled());
        // Just one of the two may control the bike, and it has to be the one in charge before the
        // start.
        EXPECT_EQ(input->Enabled(), !aiHasTheBike);
        EXPECT_EQ(ownDriver->Enabled(), aiHasTheBike);
        t.Run(1);
        // One second has passed since the start, and 0.9 leaves room for the frame on which the
        // clock begins.
        EXPECT_GT(StatsOf(t.Player())->totalTimeCounter, 0.9f);
    }
}

TEST_F(RaceFlow, PausingDuringTheCountdownFreezesItAndResumingContinues) {
    // A volume other than full shows that resuming reads the stored value instead of going back to
    // 1.
    store.prefs().SetFloat("MasterVolume", 0.7f);
    FixtureTrack t;
    t.StartAndSpawn();
    // 4.5 s lies midway between the ticks at 4 and 5 s, so a frame more or less can't change the
    // value being frozen.
    t.Run(4.5);
    ASSERT_EQ(t.race->currentCountdownTime, 3);
    t.race->PauseRace();
    EXPECT_EQ(t.race->_raceState, RaceState::Paused);
    EXPECT_EQ(t.world.time.timeScale, 0);
    EXPECT_EQ(rl::AudioSystem::Of(t.world).MasterVolume(), 0);
    // Only 2.5 s of countdown are left, so these 600 frames would carry the race well past its
    // start if time were running.
    for (int i = 0; i < 600; ++i) t.world.Frame(1.0 / 60.0);  // ten real seconds
    EXPECT_EQ(t.race->currentCountdownTime, 3);
    EXPECT_FALSE(t.race->raceStarted);
    // PauseRace is a toggle: the same call that paused the race now resumes it and restores the
    // time scale and the volume.
    t.race->PauseRace();
    EXPECT_EQ(t.race->_raceState, RaceState::Racing);
    EXPECT_EQ(t.world.time.timeScale, 1);
    EXPECT_FLOAT_EQ(rl::AudioSystem::Of(t.world).MasterVolume(), 0.7f) << "the stored volume comes back";
    double resumedAt = t.world.time.gameTime;
    ASSERT_TRUE(t.RunUntil([&] { return t.race->raceStarted; }, 5));
    // The start was due at 7 s and the pause came at 4.5 s, so 2.5 s of game time must remain.
    EXPECT_NEAR(t.world.time.gameTime - resumedAt, 2.5, 0.1);
}

TEST_F(RaceFlow, PauseIsIgnoredOnTheGridAndAfterTheFinish) {
    FixtureTrack t;
    t.race->showStartingGrid = true;
    RaceManager::startingGridWaitsForPlayer = true;  // someone at the keys, so the grid holds
    t.StartAndSpawn();
    // The flag is static and outlives the track. It is put back once spawning has used it, so that
    // later tests don't get a grid that holds.
    RaceManager::startingGridWaitsForPlayer = false;
    t.race->PauseRace();
    EXPECT_EQ(t.race->_raceState, RaceState::StartingGrid);
    EXPECT_EQ(t.world.time.timeScale, 1);
    t.race->SwitchRaceState(RaceState::Racing);
    // The state is Racing at this point, in which a pause would normally work, so the refusal
    // below comes from raceCompleted alone.
    t.race->raceCompleted = true;
    t.race->PauseRace();
    EXPECT_EQ(t.race->_raceState, RaceState::Racing);
    EXPECT_EQ(t.world.time.timeScale, 1);
}

// ---- knock-outs ------------------------------------------------------------------------------

TEST(KnockoutTexts, ByRaceType) {
    struct Case { RaceType type; const char *title, *reason, *suffix; };
    for (Case c : {Case{RaceType::Elimination, "ELIMINATED", "You were eliminated from the race.", " eliminated."},
                   Case{RaceType::LapKnockout, "KNOCKED OUT", "You were knocked out of the race.", " knocked out."},
                   Case{RaceType::Checkpoints, "TIMED OUT", "You ran out of time.", " timed out."},
                   Case{RaceType::Circuit, "TIMED OUT", "You ran out of time.", " timed out."}}) {
        KnockoutTexts k = KnockoutTexts::For(c.type);
        EXPECT_EQ(k.failTitle, c.title);
        EXPECT_EQ(k.failReason, c.reason);
        EXPECT_EQ(k.messageSuffix, c.suffix);
    }
}

TEST_F(RaceFlow, PausingAfterAKnockOutResumesIntoRacing) {
    FixtureTrack t;
    t.race->countdownDelay = 0;
    t.StartAndSpawn();
    ASSERT_TRUE(t.RunUntil([&] { return t.race->raceStarted; }, 6));
    t.race->KnockoutRacer(StatsOf(t.Player()));
    EXPECT_EQ(t.race->_raceState, RaceState::KnockedOut);
    t.race->PauseRace();
    EXPECT_EQ(t.race->_raceState, RaceState::Paused);
    // Resuming goes to Racing and not back to the state before the pause, so KnockedOut is lost
    // after one pause and resume.
    t.race->PauseRace();
    EXPECT_EQ(t.race->_raceState, RaceState::Racing);
}

TEST_F(RaceFlow, AKnockedOutRacerStopsCollidingAndLeavesTheRanking) {
    FixtureTrack t;
    t.race->countdownDelay = 0;
    t.StartAndSpawn();
    ASSERT_TRUE(t.RunUntil([&] { return t.race->raceStarted; }, 6));
    SceneObject* ai = FirstOpponent(t);
    // Remembered before the knock-out, because only the body below the root may change its layer.
    const int rootLayer = ai->Layer();
    ASSERT_EQ(t.ranks->currentRacers, 4);
    t.race->KnockoutRacer(StatsOf(ai));
    EXPECT_TRUE(StatsOf(ai)->knockedOut);
    EXPECT_EQ(BodyOf(ai)->Layer(), LayerOf("IgnoreCollision"));
    EXPECT_EQ(ai->Layer(), rootLayer) << "the root keeps its layer";
    // The count falls from 4 to 3 within the call itself; no frame has run in between.
    EXPECT_EQ(t.ranks->currentRacers, 3);
    EXPECT_EQ(t.race->_raceState, RaceState::Racing) << "an opponent's knock-out leaves the race state alone";
}

TEST_F(RaceFlow, GetLastPlaceWithNobodyLeftIsEmpty) {
    FixtureTrack t;
    t.StartAndSpawn();
    // Setting the count to 0 by hand reaches the empty case with all racers still on the track, so
    // the lookup has to go by currentRacers.
    t.ranks->currentRacers = 0;
    rl::test::LogCapture log;
    EXPECT_EQ(t.race->GetLastPlace(), nullptr);
    EXPECT_TRUE(log.Contains("no last place"));
    // GetLastPlace can return null, so KnockoutRacer has to accept null for the two to be chained.
    t.race->KnockoutRacer(nullptr);  // harmless
}

// Two racers in an Elimination race; the slower is last when the interval ends.
TEST_F(RaceFlow, EliminationWithTwoRacersEndsEitherWay) {
    for (bool playerFaster : {true, false}) {
        FixtureTrack t;
        t.race->_raceType = RaceType::Elimination;
        t.race->totalRacers = 2;
        // With a 6 s interval both racers must still be in 5.5 s after the start, and one must be
        // out at 5.5 + 1 = 6.5 s.
        t.race->eliminationTime = 6;
        QuickStart(t.race);
        t.StartAndSpawn();
        SceneObject* player = t.Player();
        SceneObject* ai = FirstOpponent(t);
        // The player starts in the first slot. In the second round the opponent therefore has to
        // overtake before the interval ends, so the ranking at that moment decides and not the
        // grid order.
        FixtureTrack::SetSpeed(player, playerFaster ? 20.0f : 8.0f);
        FixtureTrack::SetSpeed(ai, playerFaster ? 8.0f : 20.0f);
        ASSERT_TRUE(t.RunUntil([&] { return t.race->raceStarted; }, 3));
        EXPECT_EQ(t.race->eliminationList.size(), 2u);
        t.Run(5.5);
        EXPECT_FALSE(StatsOf(player)->knockedOut || StatsOf(ai)->knockedOut) << "nobody out before the interval";
        t.Run(1);
        if (playerFaster) {
            EXPECT_TRUE(StatsOf(ai)->knockedOut);
            // Once a single racer is left there is nobody to race against, so the survivor is
            // finished at once without completing the laps.
            EXPECT_TRUE(StatsOf(player)->finishedRace);
            EXPECT_TRUE(t.race->raceCompleted);
            // The Complete state follows the end of the race by 3 s, as it does after EndRace.
            t.Run(3.1);
            EXPECT_EQ(t.race->_raceState, RaceState::Complete);
        } else {
            EXPECT_TRUE(StatsOf(player)->knockedOut);
            EXPECT_EQ(t.race->_raceState, RaceState::KnockedOut);
            // The opponent left on the track doesn't complete the race on the player's behalf.
            EXPECT_FALSE(t.race->raceCompleted);
            EXPECT_EQ(KnockoutTexts::For(t.race->_raceType).failTitle, "ELIMINATED");
        }
    }
}

TEST_F(RaceFlow, LapKnockoutDropsTheLastRacerWhenTheSecondToLastCompletesALap) {
    FixtureTrack::Options o;
    // A circle of radius 20 is about 126 units round, so the middle racer at speed 24 needs some 5
    // s for a lap, well inside the limit of 20.
    o.radius = 20;
    FixtureTrack t(o);
    t.race->_raceType = RaceType::LapKnockout;
    t.race->totalRacers = 3;
    QuickStart(t.race);
    t.StartAndSpawn();
    // One racer drops out per lap until one is left, so 3 racers give 3 - 1 = 2 laps.
    ASSERT_EQ(t.race->totalLaps, 2);
    std::vector<SceneObject*> ais;
    for (SceneObject* r : t.Racers())
        if (!r->CompareTag("Player")) ais.push_back(r);
    // The list is indexed below, so a wrong count has to end the test here.
    ASSERT_EQ(ais.size(), 2u);
    FixtureTrack::SetSpeed(t.Player(), 30);
    FixtureTrack::SetSpeed(ais[0], 24);  // second to last
    FixtureTrack::SetSpeed(ais[1], 6);   // last
    ASSERT_TRUE(t.RunUntil([&] { return StatsOf(ais[0])->lap >= 2; }, 20))
        << "the middle racer completes a lap; knocked out " << StatsOf(ais[0])->knockedOut;
    // The knock-out may come on a frame after the one that raised the lap count; 0.1 s allows for
    // about six.
    t.Run(0.1);
    EXPECT_TRUE(StatsOf(ais[1])->knockedOut);
    EXPECT_FALSE(StatsOf(ais[0])->knockedOut);
    EXPECT_FALSE(StatsOf(t.Player())->knockedOut);
}

TEST_F(RaceFlow, ACheckpointsRaceTimesOutARacerWhoseClockRunsDown) {
    FixtureTrack t;
    t.race->_raceType = RaceType::Checkpoints;
    // The clock holds 2 s: the player is still in after 1.5 s and out after 1.5 + 1 = 2.5 s.
    t.race->initialCheckpointTime = 2;
    QuickStart(t.race);
    t.StartAndSpawn();
    ASSERT_TRUE(t.RunUntil([&] { return t.race->raceStarted; }, 3));
    t.Run(1.5);
    EXPECT_FALSE(StatsOf(t.Player())->knockedOut);
    t.Run(1);
    EXPECT_TRUE(StatsOf(t.Player())->knockedOut);
    EXPECT_EQ(t.race->_raceState, RaceState::KnockedOut);
    EXPECT_EQ(BodyOf(t.Player())->Layer(), LayerOf("IgnoreCollision"));
}

// ---- the end and its rewards -------------------------------------------------------------------

struct RewardCase {
    const char* what;
    // Counts from 1. With three rewards in the table, 4 lies just past its end and 0 means no
    // position.
    int pos;
    // Each case starts with 1000, so first place with its 500 ends at 1500.
    int currencyAfter;
    // The complete log in order; a surplus line fails the case as much as a lacking one.
    std::vector<std::string> logLines;
    // Unlock keys that must hold 1 afterwards.
    std::vector<std::string> keysSet;
};

TEST_F(RaceFlow, RewardsPayByPositionAndUnlockOnlyWhatIsNotOwned) {
    const std::vector<RewardCase> cases = {
        {"first", 1, 1500, {"Reward Currency : 500", "Reward Vehicle : SportBike", "Reward Track : Harbour Coast"}, {"SportBike", "Harbour Coast"}},
        {"zero currency", 2, 1000, {"Reward Track : Mountain Pass"}, {"Mountain Pass"}},
        {"owned unlock", 3, 1250, {"Reward Currency : 250"}, {}},
        {"beyond the table", 4, 1000, {}, {}},
        {"not ranked", 0, 1000, {}, {}},
    };
    for (const RewardCase& c : cases) {
        // Without this, unlocks from an earlier case would count as owned in the next.
        store.prefs().DeleteAll();
        store.prefs().SetInt("Currency", 1000);
        store.prefs().SetInt("OldBike", 7);  // owned already, with a value that must stay
        FixtureTrack t;
        // Position p takes entry p - 1, so second place gets the zero currency entry: no currency
        // line is logged, but its track is still unlocked.
        t.race->raceRewards = {{500, "SportBike", "Harbour Coast"}, {0, "", "Mountain Pass"}, {250, "OldBike", ""}};
        t.Start();
        // The capture opens after Start, so lines logged during set-up don't get into the
        // comparison.
        rl::test::LogCapture log;
        t.race->CalculateRaceRewards(c.pos);
        std::vector<std::string> lines;
        for (auto& l : log.Lines()) lines.push_back(l.text);
        EXPECT_EQ(lines, c.logLines) << c.what;
        EXPECT_EQ(store.prefs().GetInt("Currency"), c.currencyAfter) << c.what;
        for (const std::string& k : c.keysSet) EXPECT_EQ(store.prefs().GetInt(k), 1) << c.what << " " << k;
        EXPECT_EQ(store.prefs().GetInt("OldBike"), 7) << c.what;
    }
}

TEST_F(RaceFlow, EndRacePaysOnceAndCompletesThreeSecondsLater) {
    store.prefs().SetInt("Currency", 100);
    // The amount in memory differs from the stored one on purpose: 100 + 300 = 400 shows that pay
    // is added to the stored value, while adding to this one would give 305.
    PlayerData::currency = 5;
    FixtureTrack t;
    t.race->raceRewards = {{300, "", ""}};
    t.StartAndSpawn();
    t.race->SwitchRaceState(RaceState::Racing);
    t.race->EndRace(1);
    EXPECT_TRUE(t.race->raceCompleted);
    EXPECT_EQ(store.prefs().GetInt("Currency"), 400);
    t.race->EndRace(1);  // a second finish pays nothing
    EXPECT_EQ(store.prefs().GetInt("Currency"), 400);
    // The state changes 3 s after the first EndRace, so it must hold at 2.9 s and have changed at
    // 3.1 s. The second call must not push that moment back.
    t.Run(2.9);
    EXPECT_EQ(t.race->_raceState, RaceState::Racing);
    t.Run(0.2);
    EXPECT_EQ(t.race->_raceState, RaceState::Complete);
}

// ---- respawn, layers, ghost -------------------------------------------------------------------

// Counts collision enters on the racer it sits on.
class CollisionCounter : public rl::Component {
    RL_COMPONENT(CollisionCounter)
public:
    int enters = 0;
    // Counts contacts that begin, not ones that continue, so a value above 0 means that at least
    // one contact started since the counter was added.
    void OnCollisionEnter(const rl::Collision&) override { ++enters; }
};

TEST_F(RaceFlow, RespawnPutsTheRacerAboveTheNodeFacingAlongTheRouteAndGhostsItForThreeSeconds) {
    FixtureTrack::Options o;
    // The racers need real rigid bodies here, since the test reads a velocity and relies on
    // collision events.
    o.dynamicRacers = true;
    FixtureTrack t(o);
    QuickStart(t.race);
    t.race->totalRacers = 2;
    t.StartAndSpawn();
    SceneObject* player = t.Player();
    SceneObject* other = FirstOpponent(t);
    // With the scripted riders off, only the respawn moves the player, which the tight position
    // check below depends on.
    for (SceneObject* r : {player, other}) r->GetComponent<rl::test::ScriptedRider>()->SetEnabled(false);
    SceneObject* node = t.nodes[2];

    t.race->RespawnRacer(player, node, 3);  // before the start: ignored
    // Being still more than 5 units away proves that the early call didn't move the racer.
    EXPECT_GT(rl::Vector3::Distance(player->transform.Position(), node->transform.Position()), 5);

    ASSERT_TRUE(t.RunUntil([&] { return t.race->raceStarted; }, 3));
    // The other racer is parked on the node itself, so the respawned one lands on top of it and
    // would hit it at once if it were solid.
    other->transform.SetPosition(node->transform.Position());
    // Added just before the respawn, so contacts from the ride so far aren't counted.
    auto* counter = player->AddComponent<CollisionCounter>();
    player->GetComponent<rl::Rigidbody>()->SetVelocity({5, 0, 0});
    t.race->RespawnRacer(player, node, 3);

    // The racer is set down 0.1 above the node, not on it.
    rl::Vector3 expected = node->transform.Position() + rl::Vector3{0, 0.1f, 0};
    EXPECT_LT(rl::Vector3::Distance(player->transform.Position(), expected), 1e-4f);
    EXPECT_LT(rl::Quaternion::Angle(player->transform.Rotation(), node->transform.Rotation()), 0.1f);
    rl::Vector3 along = t.nodes[3]->transform.Position() - node->transform.Position();
    // The node's rotation alone could be wrong in the same way for both, so the heading is also
    // measured against the line to the next node.
    EXPECT_GT(rl::Vector3::Dot(player->transform.Forward(), along.Normalized()), 0.9999f);
    // No frame has run since the call, so the speed of 5 given above must have been cleared by the
    // respawn itself.
    EXPECT_EQ(player->GetComponent<rl::Rigidbody>()->Velocity().Magnitude(), 0);
    EXPECT_EQ(BodyOf(player)->Layer(), LayerOf("IgnoreCollision"));

    t.Run(2.9);
    EXPECT_EQ(counter->enters, 0) << "passes through the other racer";
    EXPECT_EQ(BodyOf(player)->Layer(), LayerOf("IgnoreCollision"));
    // 2.9 + 0.3 = 3.2 s after the respawn the 3 s are over, and the body is back on its normal
    // layer.
    t.Run(0.3);
    EXPECT_EQ(BodyOf(player)->Layer(), LayerOf("Default"));
    // Physics needs some steps after the layer change before it reports the contact with the racer
    // still standing there.
    t.Run(0.2);
    EXPECT_GT(counter->enters, 0) << "solid again";
}

TEST_F(RaceFlow, ChangeLayerSetsEveryDescendantButNotTheRoot) {
    FixtureTrack t;
    t.Start();
    SceneObject* root = t.world.CreateObject("Racer");
    SceneObject* child = t.world.CreateObject("Child", &root->transform);
    SceneObject* grandchild = t.world.CreateObject("Grandchild", &child->transform);
    // Inactive parts have to change too; otherwise they would collide again once switched on.
    grandchild->SetActive(false);
    t.race->ChangeLayer(root, "IgnoreCollision");
    EXPECT_EQ(root->Layer(), 0);
    EXPECT_EQ(child->Layer(), LayerOf("IgnoreCollision"));
    EXPECT_EQ(grandchild->Layer(), LayerOf("IgnoreCollision"));
    rl::test::LogCapture log;
    // An unknown name is logged and leaves the layers as they were, instead of writing an invalid
    // number to them.
    t.race->ChangeLayer(root, "NoSuchLayer");
    EXPECT_EQ(child->Layer(), LayerOf("IgnoreCollision"));
    EXPECT_TRUE(log.Contains("NoSuchLayer"));
}

TEST_F(RaceFlow, TheGhostIsATranslucentInputlessCopyAtTheOriginAndReplacesTheLastOne) {
    FixtureTrack t;
    t.race->totalRacers = 1;
    t.StartAndSpawn();
    SceneObject* player = t.Player();
    // Moved off the origin first, so that a copy keeping the racer's position would fail the check
    // below.
    player->transform.SetPosition({10, 0, 5});
    t.race->CreateGhostVehicle(player);
    SceneObject* ghost = t.race->activeGhostCar.Get();
    ASSERT_NE(ghost, nullptr);
    EXPECT_EQ(ghost->Name(), "Ghost");
    // A copy that kept the Player tag would be taken for the player by lookups that go by tag.
    EXPECT_EQ(ghost->Tag(), "Untagged");
    EXPECT_LT(ghost->transform.Position().Magnitude(), 1e-5f);
    EXPECT_EQ(BodyOf(ghost)->Layer(), LayerOf("IgnoreCollision"));
    // The flag marks the copy as out of the race, and setting it must not reach back to the racer
    // it was copied from.
    EXPECT_TRUE(StatsOf(ghost)->finishedRace);
    EXPECT_FALSE(StatsOf(player)->finishedRace);
    rl::Material* paint = BodyOf(ghost)->GetComponent<rl::MeshRenderer>()->GetMaterial(0);
    EXPECT_EQ(paint->shader, rl::ShaderKind::LitTransparent);
    EXPECT_FLOAT_EQ(paint->GetColor().a, 0.3f);
    // The ghost has to fade a material of its own; fading the shared one would make the real bike
    // translucent as well.
    rl::Material* own = BodyOf(player)->GetComponent<rl::MeshRenderer>()->SharedMaterial().get();
    EXPECT_FLOAT_EQ(own->GetColor().a, 1) << "the racer's own paint is untouched";

    t.race->CreateGhostVehicle(player);
    // A replaced object may go away only when a frame ends, so a few frames pass before the ghosts
    // are counted.
    t.Run(0.05);
    int ghosts = 0;
    for (SceneObject* o : t.world.AllObjects()) ghosts += o->Name() == "Ghost" ? 1 : 0;
    EXPECT_EQ(ghosts, 1);
}

TEST_F(RaceFlow, GhostMaterialModes) {
    FixtureTrack t;
    t.Start();
    SceneObject* racer = t.world.CreateObject("Racer");
    auto* one = racer->AddComponent<rl::MeshRenderer>();
    // One renderer with a single material and one with two cover both branches: only the single
    // material is switched to a transparent shader, while the alpha is set either way.
    one->sharedMaterials = {std::make_shared<rl::Material>("A", rl::ShaderKind::Lit)};
    SceneObject* part = t.world.CreateObject("Part", &racer->transform);
    auto* two = part->AddComponent<rl::MeshRenderer>();
    two->sharedMaterials = {std::make_shared<rl::Material>("B"), std::make_shared<rl::Material>("C")};

    t.race->ghostAlpha = 0.5f;
    t.race->ChangeMaterial(racer);
    EXPECT_EQ(one->GetMaterial(0)->shader, rl::ShaderKind::LitTransparent);  // fallback shader
    EXPECT_EQ(two->GetMaterial(0)->shader, rl::ShaderKind::Lit);             // several: no fallback
    EXPECT_FLOAT_EQ(two->GetMaterial(1)->GetColor().a, 0.5f);

    auto shared = std::make_shared<rl::Material>("GhostPaint", rl::ShaderKind::UnlitTransparent);
    // With this switch on, the given material itself goes into the slots, so the same pointer is
    // expected and not a copy.
    t.race->useGhostMaterial = true;
    t.race->ghostMaterial = shared;
    t.race->ChangeMaterial(racer);
    EXPECT_EQ(one->SharedMaterial(), shared);
    EXPECT_EQ(two->sharedMaterials[1], shared);
}

TEST_F(RaceFlow, DisableRacerInputStopsTheDriverAndTheClocks) {
    FixtureTrack t;
    t.StartAndSpawn();
    SceneObject* ai = FirstOpponent(t);
    t.race->DisableRacerInput(ai);
    EXPECT_FALSE(ai->GetComponent<OpponentControl>()->Enabled());
    EXPECT_TRUE(StatsOf(ai)->finishedRace);
    // Opponents are stopped through their driver and the player through its input, and one call
    // has to handle both.
    auto* input = t.Player()->AddComponent<PlayerControl>();
    t.race->DisableRacerInput(t.Player());
    EXPECT_FALSE(input->Enabled());
    EXPECT_TRUE(StatsOf(t.Player())->finishedRace);
}

// ---- race clock -------------------------------------------------------------------------------

TEST(FormatTime, MinutesSecondsHundredths) {
    struct Case { float time; const char* text; };
    // For negative times the minutes are rounded down while seconds and hundredths are cut towards
    // zero, each with its own sign: -75.456 gives -2, -15 and -45. A time that is not a number
    // reads as zero.
    for (Case c : {Case{75.456f, "01:15:45"}, Case{0, "00:00:00"}, Case{3725, "62:05:00"}, Case{59.999f, "00:59:99"},
                   Case{60, "01:00:00"}, Case{-0.5f, "-01:00:-50"}, Case{-75.456f, "-02:-15:-45"},
                   Case{std::nanf(""), "00:00:00"}})
        EXPECT_EQ(RaceManager::FormatTime(c.time), c.text) << c.time;
}

}  // namespace
