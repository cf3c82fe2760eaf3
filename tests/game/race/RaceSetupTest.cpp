/*
 * Checks how a race is put together before it starts: which stored choices are taken over, how
 * many racers and laps result, who stands in which slot, and which names, difficulty and markers
 * they get. A test stores preferences or writes resource files first, then builds a FixtureTrack,
 * adjusts the race's fields, and calls Start when only loading matters or StartAndSpawn when
 * racers are needed. Stored values replace the scene's own once loadRacePreferences is set, then
 * the race type and the grid limit the counts. TempAssets redirects the assets root for the whole
 * process, so it is declared before the track that loads from it. Log captures open right before
 * the step whose lines are compared.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <fstream>
#include <set>

#include "engine/core/World.h"
#include "engine/math/Random.h"
#include "engine/scene/Resources.h"
#include "game/GameComponents.h"
#include "engine/EngineComponents.h"
#include "game/ai/OpponentControl.h"
#include "game/hud/RacerName.h"
#include "game/hud/RacerPointer.h"
#include "game/race/DataLoader.h"
#include "game/race/RaceManager.h"
#include "game/race/RankManager.h"
#include "game/race/Statistics.h"
#include "game/race/TimeTrialConfig.h"
#include "game/race/WaypointCircuit.h"
#include "tests/support/FixtureTrack.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PrefsSandbox.h"

using namespace Pelotan;
using rl::SceneObject;
using rl::test::FixtureTrack;

namespace {

// A temporary assets root holding what a test writes, plus the project's layer settings.
class TempAssets {
public:
    // The old root is kept for two uses: the layer file is copied from it, and the destructor
    // restores it. Instances may nest, the inner one taking the outer's folder as its old root,
    // provided they are destroyed in reverse order, as locals are.
    TempAssets() : previous_(rl::Resources::AssetsRoot()) {
        // The process id separates test processes running side by side, and the counter separates
        // instances within one process.
        root_ = std::filesystem::temp_directory_path() / ("rl-assets-" + std::to_string(::getpid()) + "-" + std::to_string(n_++));
        // Process ids recur, so a folder left by an earlier run that didn't clean up could have
        // the same name.
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "Resources" / "PlayerVehicles");
        std::filesystem::create_directories(root_ / "ProjectSettings");
        // Layer names are read below the assets root, so the new root needs its own copy of the
        // settings.
        std::filesystem::copy_file(previous_ / "ProjectSettings" / "Layers.json", root_ / "ProjectSettings" / "Layers.json");
        rl::Resources::SetAssetsRoot(root_);
        // Resources already loaded from the old root would otherwise still be served from the
        // cache.
        rl::Resources::ClearCache();
    }
    ~TempAssets() {
        // The old root comes back and the cache is emptied before the folder is deleted, so
        // nothing is left pointing into it.
        rl::Resources::SetAssetsRoot(previous_);
        rl::Resources::ClearCache();
        // With an error code the removal doesn't throw, which matters in a destructor.
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    // The path is relative to the temporary root, and its folder must exist already, because a
    // stream doesn't create folders. Binary mode keeps line ends as given, which the names test
    // with its mixed line ends needs.
    void Write(const std::string& relative, const std::string& text) {
        std::ofstream(root_ / relative, std::ios::binary) << text;
    }

private:
    std::filesystem::path previous_, root_;
    // One counter for the whole process, so two instances alive at the same time get different
    // folders.
    static inline int n_ = 0;
};

class RaceSetup : public ::testing::Test {
protected:
    // Runs before each test, so both registrations have to bear being repeated.
    void SetUp() override {
        // Templates name their components as text, such as "Statistics", so the types must be
        // registered before a template is loaded.
        rl::RegisterEngineComponents();
        RegisterGameComponents();
        rl::Random::Seed(1234);
    }
    rl::test::PrefsSandbox store;
    rl::Prefs& prefs() { return store.prefs(); }
};

int CountOpponents(const FixtureTrack& t) {
    int n = 0;
    for (SceneObject* r : t.Racers()) n += r->CompareTag("Player") ? 0 : 1;
    return n;
}

// ---- preferences -----------------------------------------------------------------------------

TEST_F(RaceSetup, StoredChoicesAreLoadedOnCreationInTableOrderWithTheirLogLines) {
    prefs().SetString("PlayerName", "Ana");
    prefs().SetInt("Laps", 5000);
    prefs().SetInt("Opponents", 3);
    prefs().SetString("AiDifficulty", "Hard");
    prefs().SetString("RaceType", "SpeedTrap");
    FixtureTrack t;
    t.race->loadRacePreferences = true;
    rl::test::LogCapture log;
    // Start alone is enough here, because the preferences are loaded on creation and not when
    // spawning.
    t.Start();

    EXPECT_EQ(t.race->playerName, "Ana");
    EXPECT_EQ(t.race->totalLaps, 5000);  // clamped only when spawning
    // The store holds the number of opponents, and the player is added: 3 + 1 = 4.
    EXPECT_EQ(t.race->totalRacers, 4);
    EXPECT_EQ(t.race->aiDifficulty, AiDifficulty::Hard);
    EXPECT_EQ(t.race->_raceType, RaceType::SpeedTrap);
    std::vector<std::string> lines;
    for (auto& l : log.Lines()) lines.push_back(l.text);
    // Comparing whole vectors checks the order of loading as well as the lines themselves.
    EXPECT_EQ(lines, (std::vector<std::string>{"Loading Player Name : Ana", "Loading Laps : 5000", "Loading Racers : 4",
                                               "Loading AI Difficulty : Hard", "Loading Race Type : SpeedTrap"}));
}

TEST_F(RaceSetup, AbsentKeysAndAnEmptyNameKeepTheSceneValuesSilently) {
    prefs().SetString("PlayerName", "");
    FixtureTrack t;
    t.race->loadRacePreferences = true;
    rl::test::LogCapture log;
    t.Start();
    EXPECT_EQ(t.race->playerName, "You");
    EXPECT_EQ(t.race->totalLaps, 3);
    EXPECT_EQ(t.race->totalRacers, 4);
    // With no stored bike the template set up by the scene must remain, not be cleared.
    EXPECT_TRUE(t.race->playerCar == t.playerTemplate);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(RaceSetup, WithoutADataLoaderTheSceneValuesStayAndAWarningIsLogged) {
    // A stored 9 that differs from the scene's 3 shows below that nothing was loaded.
    prefs().SetInt("Laps", 9);
    FixtureTrack t;
    t.race->loadRacePreferences = true;
    // Destroyed at once and before Start, so the race finds no loader when it looks for one.
    t.raceman->GetWorld().DestroyImmediate(t.loader);
    rl::test::LogCapture log;
    t.Start();
    EXPECT_EQ(t.race->totalLaps, 3);
    EXPECT_EQ(log.Count("Add a DataLoader component to your scene to load race preferences!"), 1u);
}

// The expected enum value is kept as a plain number so that one row type serves both the
// difficulty and the race type table.
struct ParseCase {
    const char* stored;
    int expected;        // enum value after loading
    const char* logLine; // "" = no line about this key
};

// Combines the set-up above with a table row; gtest runs the whole fixture anew for each row.
class DifficultyParsing : public RaceSetup, public ::testing::WithParamInterface<ParseCase> {};
TEST_P(DifficultyParsing, KnownNamesLoadAndEverythingElseKeepsTheScene) {
    const ParseCase& c = GetParam();
    prefs().SetString("AiDifficulty", c.stored);
    FixtureTrack t;
    t.race->loadRacePreferences = true;
    t.race->aiDifficulty = AiDifficulty::Easy;  // the scene's own value
    rl::test::LogCapture log;
    t.Start();
    // Easy is 1 and also the scene's value, so a 1 by itself doesn't tell loaded from unchanged.
    // The log check that follows does.
    EXPECT_EQ(int(t.race->aiDifficulty), c.expected);
    if (*c.logLine) {
        EXPECT_EQ(log.Count(c.logLine), 1u);
    } else {
        EXPECT_FALSE(log.Contains("AI Difficulty"));
    }
}
// Names must match exactly, including case. The stored form of the middle level is "Meduim", so
// "Medium" isn't recognised and leaves Easy in place; correcting the spelling would cut off
// choices already stored.
INSTANTIATE_TEST_SUITE_P(Table, DifficultyParsing,
                         ::testing::Values(ParseCase{"Easy", 1, "Loading AI Difficulty : Easy"},
                                           ParseCase{"Meduim", 2, "Loading AI Difficulty : Meduim"},
                                           ParseCase{"Hard", 3, "Loading AI Difficulty : Hard"},
                                           ParseCase{"Custom", 1, ""}, ParseCase{"Medium", 1, ""},
                                           ParseCase{"hard", 1, ""}, ParseCase{"", 1, ""}));

class RaceTypeParsing : public RaceSetup, public ::testing::WithParamInterface<ParseCase> {};
TEST_P(RaceTypeParsing, ExactNamesLoadAnEmptyValueIsReportedOthersAreIgnored) {
    const ParseCase& c = GetParam();
    prefs().SetString("RaceType", c.stored);
    FixtureTrack t;
    t.race->loadRacePreferences = true;
    // Drift has the number 6 and isn't stored by a row of the table, so an expected 6 means that
    // the scene's type was kept.
    t.race->_raceType = RaceType::Drift;
    rl::test::LogCapture log;
    t.Start();
    EXPECT_EQ(int(t.race->_raceType), c.expected);
    if (*c.logLine) {
        EXPECT_EQ(log.Count(c.logLine), 1u);
    } else {
        EXPECT_TRUE(log.Lines().empty());
    }
}
// A different case or a trailing space is enough for a name to be ignored, and that happens
// without a log line.
INSTANTIATE_TEST_SUITE_P(Table, RaceTypeParsing,
                         ::testing::Values(ParseCase{"Circuit", 0, "Loading Race Type : Circuit"},
                                           ParseCase{"LapKnockout", 1, "Loading Race Type : LapKnockout"},
                                           ParseCase{"TimeTrial", 2, "Loading Race Type : TimeTrial"},
                                           ParseCase{"Checkpoints", 4, "Loading Race Type : Checkpoints"},
                                           ParseCase{"Elimination", 5, "Loading Race Type : Elimination"},
                                           ParseCase{"", 6, "Race type was not loaded"},
                                           ParseCase{"circuit", 6, ""}, ParseCase{"Circuit ", 6, ""}));

// ---- the player's bike template --------------------------------------------------------------

TEST_F(RaceSetup, AStoredBikeNameLoadsItsTemplateFromTheBikeFolder) {
    // Declared before the track, so the folder is in place while the track loads from it and is
    // removed only after the track is gone.
    TempAssets assets;
    assets.Write("Resources/PlayerVehicles/TestBike.json",
                 R"({"root": {"name": "TestBike", "tag": "Player", "components": [{"type": "Statistics"}]}})");
    prefs().SetString("PlayerVehicle", "TestBike");
    FixtureTrack t;
    t.race->loadRacePreferences = true;
    // With the player alone, the temporary folder doesn't have to provide anything for opponents.
    t.race->totalRacers = 1;
    rl::test::LogCapture log;
    t.StartAndSpawn();
    ASSERT_TRUE(t.race->playerCar);
    EXPECT_EQ(t.race->playerCar->Name(), "TestBike");
    EXPECT_EQ(log.Count("Loading Player Vehicle : TestBike"), 1u);
    ASSERT_NE(t.Player(), nullptr);
    EXPECT_EQ(t.Player()->Name(), "TestBike");  // "(Clone)" removed
}

class RefusedBike : public RaceSetup, public ::testing::WithParamInterface<const char*> {};
TEST_P(RefusedBike, MeansNoTemplateSoNobodySpawnsAndNoCountdownStarts) {
    TempAssets assets;
    // A valid template just outside the bike folder: a name that led out of the folder would find
    // it and spawn a racer. The bike folder itself stays empty, so there is no other bike to fall
    // back on.
    assets.Write("Resources/Secret.json", R"({"root": {"name": "Secret", "components": [{"type": "Statistics"}]}})");
    prefs().SetString("PlayerVehicle", GetParam());
    FixtureTrack t;
    t.race->loadRacePreferences = true;
    rl::test::LogCapture log;
    t.StartAndSpawn();
    // Longer than the usual 7 s up to the start, so a countdown running by mistake would have
    // ended by now.
    t.Run(12);
    EXPECT_FALSE(t.race->playerCar);
    EXPECT_EQ(log.Count("Please add a player vehicle!"), 1u);
    EXPECT_TRUE(t.Racers().empty());
    EXPECT_EQ(t.race->_raceState, RaceState::StartingGrid);
    EXPECT_FALSE(t.race->raceStarted);
}
// Covers a name with no file, paths climbing out with either kind of slash, an absolute path, and
// a climb hidden behind a subfolder.
INSTANTIATE_TEST_SUITE_P(Names, RefusedBike,
                         ::testing::Values("NoSuchBike", "../Secret", "/etc/passwd", "..\\Secret", "", "Sub/../../Secret"));

// A stored bike that no longer exists (renamed in a later version, mistyped) would leave a race with
// nobody to ride it: the first bike of the catalogue is ridden instead, said once.
TEST_F(RaceSetup, AMissingBikeFallsBackToTheFirstBikeOfTheCatalogue) {
    TempAssets assets;
    // Zephyr is written before Alpha, yet Alpha must be chosen, so the catalogue goes by name and
    // not by the order of writing.
    for (const char* name : {"Zephyr", "Alpha"})
        assets.Write(std::string("Resources/PlayerVehicles/") + name + ".json",
                     std::string(R"({"root": {"name": ")") + name + R"(", "tag": "Player", "components": [{"type": "Statistics"}]}})");
    for (const char* stored : {"Nope", "../Secret"}) {
        SCOPED_TRACE(stored);
        // Neither a missing bike nor a name leading out of the folder can be ridden, and both end
        // in the same fallback.
        prefs().SetString("PlayerVehicle", stored);
        FixtureTrack t;
        t.race->loadRacePreferences = true;
        t.race->totalRacers = 1;
        rl::test::LogCapture log;
        t.StartAndSpawn();
        ASSERT_NE(t.Player(), nullptr);
        EXPECT_EQ(t.Player()->Name(), "Alpha");
        EXPECT_EQ(log.Count(std::string("Player vehicle \"") + stored + "\" not found; riding Alpha, the first bike of the catalogue"), 1u);
        // The fallback supplies a bike, so the message for having none at all must not be logged
        // as well.
        EXPECT_EQ(log.Count("Please add a player vehicle!"), 0u);
    }
}

// The ranking keeps a fixed number of records: a grid with more slots is not filled past them.
TEST_F(RaceSetup, MoreRacersThanTheRankingHoldsAreRefusedAtSetup) {
    FixtureTrack::Options o;
    // The grid has a slot for each of the 101 racers, so only the ranking's limit can bring the
    // number down to 100.
    o.gridSlots = RankManager::maxRacers + 1;
    FixtureTrack t(o);
    t.race->totalRacers = RankManager::maxRacers + 1;
    rl::test::LogCapture log;
    t.StartAndSpawn();
    EXPECT_EQ(t.Racers().size(), size_t(RankManager::maxRacers));
    EXPECT_TRUE(log.Contains("RaceManager: 101 racers are more than the ranking holds; the race starts with 100"));
    // Ranks are read after a second of running, when the ranking has had time to assign them.
    t.Run(1);
    // A set merges equal ranks, so 100 different values among 100 racers mean that no rank is
    // shared.
    std::set<int> positions;
    for (SceneObject* r : t.Racers()) positions.insert(r->GetComponent<Statistics>()->rank);
    EXPECT_EQ(positions.size(), size_t(RankManager::maxRacers));  // every racer ranked, each once
    EXPECT_EQ(positions.count(0), 0u);
}

// A racer thrown out of the world (far from every route node, or with a state that is not a number)
// is put back on the route and counted as a respawn.
TEST_F(RaceSetup, ALostRacerIsPutBackOnTheRoute) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Far to the side, far below, and not a number. The last needs a check of its own kind in the
    // race, since comparisons with NaN are false and a plain "farther than the limit" test would
    // let it through.
    for (rl::Vector3 lost : {rl::Vector3{5000, 0, 0}, rl::Vector3{0, -2000, 0}, rl::Vector3{nan, 0, 0}}) {
        SCOPED_TRACE(lost.y);
        FixtureTrack t;
        t.race->totalRacers = 1;
        t.race->countdownDelay = 0;
        t.StartAndSpawn();
        ASSERT_TRUE(t.RunUntil([&] { return t.race->raceStarted; }, 10));
        SceneObject* bike = t.Player();
        ASSERT_NE(bike, nullptr);
        bike->GetComponent<rl::test::ScriptedRider>()->SetEnabled(false);  // nothing else brings it back
        t.Run(0.5);
        auto* stats = bike->GetComponent<Statistics>();
        // Kept so that the check below finds exactly one more: a racer put back on each frame
        // would raise the count several times within 0.1 s.
        const int before = stats->respawnCount;
        bike->transform.SetPosition(lost);
        t.Run(0.1);
        EXPECT_EQ(stats->respawnCount, before + 1);
        const rl::Vector3 p = bike->transform.Position();
        float nearest = 1e9f;
        // If the position were still NaN, std::min would keep its first argument, nearest would
        // remain at 1e9 and the check would fail as it should.
        for (SceneObject* n : t.nodes) nearest = std::min(nearest, (n->transform.Position() - p).Magnitude());
        // Leaves room for the small height above the node at which a respawn sets a racer down.
        EXPECT_LT(nearest, 1.0f);
    }
}

// ---- counts and clamps -------------------------------------------------------------------------

TEST(SetValue, ClampsACountToTheAvailableMaximumWithAFloorOfOne) {
    struct Case { int val, other, expected; };
    for (Case c : {Case{4, 2, 2}, Case{3, 5, 3}, Case{6, 6, 6}, Case{1, 5, 1}, Case{0, 5, 1}, Case{-3, 5, 1}, Case{4, 0, 0}})
        EXPECT_EQ(RaceManager::SetValue(c.val, c.other), c.expected) << c.val << ", " << c.other;
}

TEST(ReplaceString, RemovesEveryOccurrence) {
    EXPECT_EQ(RaceManager::ReplaceString("Bike(Clone)", "(Clone)"), "Bike");
    // Neighbouring copies go as well as separate ones, and the text between them stays.
    EXPECT_EQ(RaceManager::ReplaceString("A(Clone)(Clone)B(Clone)", "(Clone)"), "AB");
    EXPECT_EQ(RaceManager::ReplaceString("Bike", ""), "Bike");
}

// A row gives the stored choices and the number of slots, then the counts after spawning. The
// racers expected in the race and those spawned are checked separately, because the field could be
// right while the grid is not.
struct CountCase {
    const char* raceType;
    int opponents;  // stored "Opponents"; -1 = absent
    int slots;
    int laps;       // stored "Laps"; -1 = absent
    int expectRacers, expectLaps, expectSpawned;
};

class RacerAndLapCounts : public RaceSetup, public ::testing::WithParamInterface<CountCase> {};
TEST_P(RacerAndLapCounts, FollowTheRaceTypeThenTheGrid) {
    const CountCase& c = GetParam();
    prefs().SetString("RaceType", c.raceType);
    if (c.opponents >= 0) prefs().SetInt("Opponents", c.opponents);
    // Laps are skipped only for exactly -1, so that a row can store another negative number such
    // as -7 and test the lower clamp.
    if (c.laps != -1) prefs().SetInt("Laps", c.laps);
    FixtureTrack::Options o;
    o.gridSlots = c.slots;
    FixtureTrack t(o);
    t.race->loadRacePreferences = true;
    t.StartAndSpawn();
    EXPECT_EQ(t.race->totalRacers, c.expectRacers);
    EXPECT_EQ(t.race->totalLaps, c.expectLaps);
    EXPECT_EQ(int(t.Racers().size()), c.expectSpawned);
}
// LapKnockout runs racers - 1 laps: 5 opponents make 6 racers and 5 laps, and then 4 slots cut the
// racers to 4 while the laps stay. It needs two racers, as does Elimination, whereas Drift and
// TimeTrial have one. Rows without stored laps otherwise show the scene's 3. The largest int
// checks that adding the player to the opponents doesn't overflow.
INSTANTIATE_TEST_SUITE_P(
    Table, RacerAndLapCounts,
    ::testing::Values(CountCase{"LapKnockout", 0, 4, -1, 2, 1, 2},   // two racers, one lap
                      CountCase{"LapKnockout", 5, 4, -1, 4, 5, 4},   // laps derived before the grid clamp
                      CountCase{"LapKnockout", 2, 4, 50, 3, 2, 3},   // stored laps give way to racers - 1
                      CountCase{"Circuit", 3, 4, 0, 4, 1, 4},        // lap clamp low
                      CountCase{"Circuit", 3, 4, 5000, 4, 1000, 4},  // lap clamp high
                      CountCase{"Circuit", 3, 4, -7, 4, 1, 4},
                      CountCase{"Circuit", 9, 4, 2, 4, 2, 4},        // fewer slots than racers
                      CountCase{"Circuit", 3, 0, 2, 0, 2, 0},        // no slots: nobody
                      CountCase{"Circuit", 2147483647, 4, 2, 4, 2, 4},
                      CountCase{"Elimination", 0, 4, -1, 2, 3, 2},
                      CountCase{"Drift", 4, 4, -1, 1, 3, 1},
                      CountCase{"TimeTrial", 3, 4, -1, 1, 3, 1}));

TEST_F(RaceSetup, ARandomisedPlayerSlotIsNeverTheLastOfFour) {
    std::set<int> seen;
    for (int run = 0; run < 40; ++run) {
        // Replaces the fixed seed from SetUp, which would make all 40 runs draw the same slot.
        rl::Random::Seed(uint64_t(run) * 7919u + 1);
        FixtureTrack t;
        t.race->_playerSpawnPosition = PlayerSpawnPosition::Randomized;
        t.StartAndSpawn();
        int rank = t.race->playerStartRank;
        seen.insert(rank);
        ASSERT_NE(t.Player(), nullptr);
        // Ranks count from 1 and slots from 0, so rank 3 stands in slots[2].
        EXPECT_LT(rl::Vector3::Distance(t.Player()->transform.Position(), t.slots[size_t(rank - 1)]->transform.Position()), 1e-3f);
    }
    // Comparing the whole set checks both sides: 4 is not drawn, and each of the other three is
    // drawn at least once.
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3}));
}

TEST_F(RaceSetup, ASelectedPlayerSlotIsClampedToTheRacers) {
    FixtureTrack t;
    t.race->_playerSpawnPosition = PlayerSpawnPosition::Selected;
    // There are four slots but only three racers, so 9 must come down to 3, the number of racers
    // and not of slots.
    t.race->playerStartRank = 9;
    t.race->totalRacers = 3;
    t.StartAndSpawn();
    EXPECT_EQ(t.race->playerStartRank, 3);
    EXPECT_LT(rl::Vector3::Distance(t.Player()->transform.Position(), t.slots[2]->transform.Position()), 1e-3f);
}

TEST_F(RaceSetup, OrderPlacementUsesTheTemplatesInTurn) {
    FixtureTrack t;
    t.race->_aiSpawnType = AISpawnType::Order;
    t.race->_playerSpawnPosition = PlayerSpawnPosition::Selected;
    // The player takes the first slot, which leaves slots 2 to 4 for the opponents in template
    // order.
    t.race->playerStartRank = 1;
    t.StartAndSpawn();
    EXPECT_EQ(t.race->_aiSpawnType, AISpawnType::Order);
    EXPECT_TRUE(t.race->opponentCars.empty());  // consumed
    std::vector<std::string> atSlots;
    // Collects names by walking the slots, so the result shows who stands where, independent of
    // the order in which Racers() lists them.
    for (size_t i = 1; i < 4; ++i)
        for (SceneObject* r : t.Racers())
            if (rl::Vector3::Distance(r->transform.Position(), t.slots[i]->transform.Position()) < 1e-3f) atSlots.push_back(r->Name());
    EXPECT_EQ(atSlots, (std::vector<std::string>{"OpponentA", "OpponentB", "OpponentC"}));
}

TEST_F(RaceSetup, TooFewTemplatesForOrderSwitchToRandomWithRepeats) {
    FixtureTrack::Options o;
    o.gridSlots = 5;
    // Four opponents are needed and only two templates exist, so they can't be used in turn
    // without repeats.
    o.opponentTemplates = 2;
    FixtureTrack t(o);
    t.race->_aiSpawnType = AISpawnType::Order;
    t.race->totalRacers = 5;
    t.StartAndSpawn();
    EXPECT_EQ(t.race->_aiSpawnType, AISpawnType::Randomized);
    EXPECT_TRUE(t.race->allowDuplicateRacers);
    EXPECT_EQ(CountOpponents(t), 4);
    EXPECT_EQ(t.race->opponentCars.size(), 2u);  // duplicates leave the list whole
}

TEST_F(RaceSetup, RandomPlacementWithoutDuplicatesUsesEachTemplateOnce) {
    FixtureTrack t;
    t.StartAndSpawn();
    std::set<std::string> names;
    for (SceneObject* r : t.Racers())
        if (!r->CompareTag("Player")) names.insert(r->Name());
    // Three opponents share three templates, so a repeated one would leave the set short of a
    // name.
    EXPECT_EQ(names, (std::set<std::string>{"OpponentA", "OpponentB", "OpponentC"}));
    EXPECT_TRUE(t.race->opponentCars.empty());
}

TEST_F(RaceSetup, TimeTrialPutsThePlayerAloneAtTheStartPointWithItsSetUp) {
    prefs().SetString("RaceType", "TimeTrial");
    prefs().SetInt("Opponents", 5);
    FixtureTrack t;
    t.race->loadRacePreferences = true;
    // Switched on first, so that finding it off at the end proves that the time trial set-up
    // cleared it.
    t.race->showStartingGrid = true;
    t.StartAndSpawn();
    // The five stored opponents give way to the race type. This also has to hold before the
    // player's position is compared.
    ASSERT_EQ(t.Racers().size(), 1u);
    SceneObject* player = t.Player();
    ASSERT_NE(player, nullptr);
    // The player stands at the start point meant for time trials and not in a grid slot.
    EXPECT_LT(rl::Vector3::Distance(player->transform.Position(), t.timeTrialStartPoint->transform.Position()), 1e-3f);
    EXPECT_NE(player->GetComponent<TimeTrialConfig>(), nullptr);
    EXPECT_FALSE(t.race->enableReplay);
    EXPECT_FALSE(t.race->showStartingGrid);
}

// ---- orienting the route ------------------------------------------------------------------------

TEST_F(RaceSetup, EveryRouteNodeFacesTheNextAndTheLapLengthIsKnown) {
    FixtureTrack t;
    t.StartAndSpawn();
    for (size_t i = 0; i < t.nodes.size(); ++i) {
        // The remainder closes the circuit, so the last node has to face the first.
        rl::Vector3 to = t.nodes[(i + 1) % t.nodes.size()]->transform.Position() - t.nodes[i]->transform.Position();
        // For unit vectors a product above 0.9999 means a deviation of less than about one degree.
        EXPECT_GT(rl::Vector3::Dot(t.nodes[i]->transform.Forward(), to.Normalized()), 0.9999f) << i;
    }
    EXPECT_GT(t.race->raceDistance, 0);
    // The distances add up along the route, so the last one is the length of the whole lap.
    EXPECT_FLOAT_EQ(t.race->raceDistance, t.circuit->distances.back());
}

// ---- names and difficulty -------------------------------------------------------------------------

TEST_F(RaceSetup, RacersGetNamesWithoutCloneAndTheOpponentsTheRaceDifficulty) {
    prefs().SetString("PlayerName", "Ana");
    FixtureTrack t;
    t.race->loadRacePreferences = true;
    // No difficulty is stored, so the scene's value remains and is the one handed on to the
    // opponents.
    t.race->aiDifficulty = AiDifficulty::Hard;
    t.StartAndSpawn();
    std::set<std::string> aiNames;
    for (SceneObject* r : t.Racers()) {
        EXPECT_EQ(r->Name().find("(Clone)"), std::string::npos);
        auto* stats = r->GetComponent<Statistics>();
        if (r->CompareTag("Player")) {
            EXPECT_EQ(stats->racerDetails.racerName, "Ana");
            continue;
        }
        aiNames.insert(stats->racerDetails.racerName);
        auto* driver = r->GetComponent<OpponentControl>();
        EXPECT_EQ(driver->difficulty, AiDifficulty::Hard);
        EXPECT_FLOAT_EQ(driver->accelerationSensitivity, 1);
    }
    // A name given twice would be merged by the set and leave fewer than three.
    EXPECT_EQ(aiNames.size(), 3u);  // never reused
    for (const std::string& n : aiNames) EXPECT_EQ(n.find(" Rider"), std::string::npos) << n;  // drawn from the list
    // Each name drawn is taken off the list: of 42, three went to opponents and 39 remain.
    EXPECT_EQ(t.race->opponentNamesList.size(), 42u - 3u);
}

TEST_F(RaceSetup, ANamesTextWithBlankLinesCanNameARacerEmptyAndAShortListRunsOut) {
    TempAssets assets;
    // A blank line between two names, and both kinds of line end. The carriage return must not end
    // up in the racer's name.
    assets.Write("Resources/RacerNames.txt", "Alpha\r\n\nGamma\n");
    FixtureTrack t;
    t.race->_playerSpawnPosition = PlayerSpawnPosition::Selected;
    t.race->playerStartRank = 1;
    t.StartAndSpawn();
    // The raw text is kept as read; splitting and trimming apply only to the list of names made
    // from it.
    EXPECT_EQ(t.race->opponentNames, "Alpha\r\n\nGamma\n");
    // A multiset keeps equal names apart, so a name given out twice would show.
    std::multiset<std::string> names;
    for (SceneObject* r : t.Racers())
        if (!r->CompareTag("Player")) names.insert(r->GetComponent<Statistics>()->racerDetails.racerName);
    EXPECT_EQ(names, (std::multiset<std::string>{"Alpha", "", "Gamma"}));

    // Takes over the assets root from the instance above, which is still alive and gets it back
    // when this one is destroyed.
    TempAssets shortList;
    shortList.Write("Resources/RacerNames.txt", "Solo");
    FixtureTrack u;
    u.StartAndSpawn();
    std::multiset<std::string> left;
    for (SceneObject* r : u.Racers())
        if (!r->CompareTag("Player")) left.insert(r->GetComponent<Statistics>()->racerDetails.racerName);
    // One name for three opponents: it is used once and not repeated for the others.
    EXPECT_EQ(left.count("Solo"), 1u);
    EXPECT_EQ(left.size(), 3u);  // the other two keep their template names
    for (const std::string& n : left) EXPECT_TRUE(n == "Solo" || n.ends_with(" Rider")) << n;
}

TEST_F(RaceSetup, MissingNamesResourceIsReportedAndTemplateNamesStay) {
    TempAssets assets;  // no RacerNames.txt
    FixtureTrack t;
    rl::test::LogCapture log;
    t.StartAndSpawn();
    // Reported once for the race and not once for each opponent left without a drawn name.
    EXPECT_EQ(log.Count("Names not found! Please add a .txt file named 'RacerNames' with a list of names to /Resources folder."), 1u);
    for (SceneObject* r : t.Racers()) {
        if (r->CompareTag("Player")) continue;
        EXPECT_TRUE(r->GetComponent<Statistics>()->racerDetails.racerName.ends_with(" Rider"));
    }
}

// The grid holds the race only where someone can press its start: otherwise the countdown runs.
TEST_F(RaceSetup, TheCountdownStartsUnlessTheStartingGridIsShownToAPlayer) {
    struct Case {
        bool grid, playerAtTheKeys, started;
    };
    for (Case c : {Case{false, true, true}, Case{true, true, false}, Case{true, false, true}}) {
        // Set before the track is built, since spawning decides between holding the grid and
        // starting the countdown.
        RaceManager::startingGridWaitsForPlayer = c.playerAtTheKeys;
        FixtureTrack t;
        t.race->showStartingGrid = c.grid;
        t.StartAndSpawn();
        // A countdown begun at spawning ends at about 7 s, so after 8 s a race not yet started is
        // being held.
        t.Run(8);
        EXPECT_EQ(t.race->raceStarted, c.started) << c.grid << c.playerAtTheKeys;
        EXPECT_EQ(t.race->_raceState, c.started ? RaceState::Racing : RaceState::StartingGrid) << c.grid << c.playerAtTheKeys;
    }
    // The flag is static, so it has to be reset for the tests that follow.
    RaceManager::startingGridWaitsForPlayer = false;
}

// Set-up copies the shipped templates: a name tag over every opponent, riding on it, and a minimap
// marker over every racer (the player's own kind for the player); each switch leaves its kind out.
TEST_F(RaceSetup, NameTagsAndMarkersAreMadeFromTheTemplatesWhenShown) {
    struct Case {
        bool names, pointers;
    };
    for (Case c : {Case{true, true}, Case{false, true}, Case{true, false}}) {
        FixtureTrack t;
        // The assets root isn't redirected here, so these are the project's own templates.
        t.race->racerName = rl::Resources::LoadTemplate("HUD/RacerName");
        t.race->playerPointer = rl::Resources::LoadTemplate("HUD/PlayerPointer");
        t.race->opponentPointer = rl::Resources::LoadTemplate("HUD/OpponentPointer");
        ASSERT_TRUE(t.race->racerName && t.race->playerPointer && t.race->opponentPointer) << "the HUD builder's templates";
        t.race->showRacerNames = c.names;
        t.race->showRacerPointers = c.pointers;
        t.StartAndSpawn();
        const int opponents = CountOpponents(t);
        // With several opponents the test can tell one tag per opponent from a single tag for the
        // whole field.
        ASSERT_GE(opponents, 2);
        int tags = 0;
        for (RacerName* tag : t.world.FindObjectsOfType<RacerName>()) {
            ++tags;
            // Has to stop the test when the target is missing, as the lines below dereference it.
            ASSERT_TRUE(tag->target);
            EXPECT_FALSE(tag->target->CompareTag("Player"));
            // Being a child of the opponent is what makes the tag ride along with it.
            EXPECT_EQ(tag->GetTransform().Parent(), &tag->target->transform);
            EXPECT_EQ(tag->target_stats.Get(), tag->target->GetComponent<Statistics>());
            EXPECT_TRUE(tag->player && tag->player->CompareTag("Player"));
        }
        // The player gets no tag, so the count equals the opponents and not all racers.
        EXPECT_EQ(tags, c.names ? opponents : 0);
        int players = 0, others = 0;
        for (RacerPointer* p : t.world.FindObjectsOfType<RacerPointer>()) {
            ASSERT_TRUE(p->target);
            (p->target->CompareTag("Player") ? players : others) += 1;
            // Compares two conditions, which catches an opponent with the player's marker as well
            // as the player with an opponent's.
            EXPECT_EQ(p->Object().Name().starts_with("PlayerPointer"), p->target->CompareTag("Player"));
        }
        EXPECT_EQ(players, c.pointers ? 1 : 0);
        EXPECT_EQ(others, c.pointers ? opponents : 0);
    }
}

}  // namespace
