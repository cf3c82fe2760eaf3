/*
 * Runs MenuManager through its public methods on the menu built by MenuFixture, with no key or
 * mouse input. Each test writes the preferences it needs before Start, because the menu takes them
 * up as it starts. The results are then read from the menu's state, its panels and texts, the
 * stored preferences and the scenes that were loaded.
 */
#include <gtest/gtest.h>

#include "engine/math/Quaternion.h"
#include "tests/game/menu/MenuFixture.h"
#include "tests/support/LogCapture.h"

namespace Pelotan::test {
namespace {

using State = MenuManager::State;

TEST(MenuManager, BikesWrapAroundKeepTheTurntableAngleAndBackRestoresTheChosenBike) {
    MenuFixture f;
    // Index 1 is Bravo, which is not owned here; a stored choice is shown at the start all the
    // same.
    f.store.prefs().SetInt("SelectedVehicle", 1);
    MenuManager& m = f.Start();
    EXPECT_EQ(m.state, State::Main);
    EXPECT_EQ(m.vehicleIndex, 1);
    EXPECT_TRUE(m.menuVehicles[1].vehicle->ActiveSelf());
    EXPECT_FALSE(m.menuVehicles[0].vehicle->ActiveSelf());

    m.VehicleSelect();
    // The models are built without a rotation, so 77 degrees on the next bike can only have come
    // from this one.
    m.menuVehicles[1].vehicle->transform.SetRotation(rl::Quaternion::Euler(0, 77, 0));
    m.NextArrow();
    EXPECT_EQ(m.vehicleIndex, 2);
    EXPECT_NEAR(m.menuVehicles[2].vehicle->transform.EulerAngles().y, 77, 0.01f) << "the turntable angle carries over";
    m.NextArrow();
    EXPECT_EQ(m.vehicleIndex, 0) << "next from the last bike shows the first";
    m.PreviousArrow();
    EXPECT_EQ(m.vehicleIndex, 2) << "previous from the first bike shows the last";
    EXPECT_TRUE(m.menuVehicles[2].vehicle->ActiveSelf());
    EXPECT_FALSE(m.menuVehicles[1].vehicle->ActiveSelf());

    m.Back();
    EXPECT_EQ(m.state, State::Main);
    EXPECT_EQ(m.vehicleIndex, 1) << "browsing without choosing is undone";

    m.VehicleSelect();
    // Back has returned the index to 1, so one step back reaches Alpha at 0, which is owned and
    // can be chosen.
    m.PreviousArrow();
    m.ChooseVehicle();
    EXPECT_EQ(f.store.prefs().GetInt("SelectedVehicle"), 0);
    EXPECT_EQ(m.state, State::Main);
}

TEST(MenuManager, RaceOptionsClampAndTheCursorsBelongToTheMenu) {
    MenuFixture f;
    MenuManager& m = f.Start();
    m.TrackSelect();
    MenuTrack& t = m.menuTracks[0];
    // One row presses a stepper several times and names the track field to read afterwards. The
    // rows share one track, so each starts where the last one ended: laps drop to 1, then three
    // steps of 400 pass 401 and 801 and stop at 1000 instead of 1201. The opponents drop to 0,
    // then nine presses stop at 5.
    struct Case {
        void (MenuManager::*op)(int);
        int step, presses;
        int MenuTrack::*field;
        int expected;
    };
    for (const Case& c : {Case{&MenuManager::AdjustLaps, -1, 5, &MenuTrack::laps, 1}, Case{&MenuManager::AdjustLaps, 400, 3, &MenuTrack::laps, 1000},
                          Case{&MenuManager::AdjustAiCount, -1, 9, &MenuTrack::aiCount, 0},
                          Case{&MenuManager::AdjustAiCount, 1, 9, &MenuTrack::aiCount, 5}}) {
        for (int i = 0; i < c.presses; ++i) (m.*c.op)(c.step);
        EXPECT_EQ(t.*c.field, c.expected);
    }
    m.AdjustRaceType(-1);
    EXPECT_EQ(t.raceType, RaceType::Circuit) << "\"-\" on the first type keeps Circuit";
    EXPECT_EQ(f.menu->raceType->text, "Circuit");

    // The cursor is the menu's, not the track's: on the track authored as Drift one "+" gives LapKnockout.
    m.NextArrow();
    ASSERT_EQ(m.ShownTrack()->raceType, RaceType::Drift);
    // The "-" above left the cursor on Circuit, so one "+" moves it to the next type whatever the
    // shown track holds. Without that earlier step the starting point would not be pinned down.
    m.AdjustRaceType(1);
    EXPECT_EQ(m.ShownTrack()->raceType, RaceType::LapKnockout);
    for (int i = 0; i < 10; ++i) m.AdjustRaceType(1);
    EXPECT_EQ(m.ShownTrack()->raceType, RaceType::Drift) << "the cursor clamps at the last type";
    m.AdjustAiDifficulty(1);
    m.DayNight(1);
    // One press is enough to reach Night, as the Play test shows; the second must stay there and
    // not wrap round to day.
    m.DayNight(1);
    m.TypeSpeed(1);
    EXPECT_EQ(m.ShownTrack()->aiDifficulty, AiDifficulty::Easy);
    EXPECT_EQ(m.ShownTrack()->daynight, TimeRaceType::Night);
    EXPECT_EQ(m.ShownTrack()->typeSpeedometer, TypeSpeed::Kph);
}

TEST(MenuManager, BestTimeIsReadByTheTracksSceneName) {
    MenuFixture f;
    // The key is "BestTime" followed by the scene name, here "Harbour", although the player sees
    // "Harbour Coast".
    f.store.prefs().SetString("BestTimeHarbour", "01:02:03");
    f.store.prefs().SetString("BestTimeHarbour Coast", "09:09:09");  // keyed by the display name: not this track's
    MenuManager& m = f.Start();
    m.TrackSelect();
    EXPECT_EQ(f.menu->bestTime->text, "01:02:03");
    m.NextArrow();
    EXPECT_EQ(f.menu->bestTime->text, "--:--:--") << "a track never raced";
}

TEST(MenuManager, PlayWritesTheRaceAndLoadsTheTrackBehindTheBar) {
    MenuFixture f;
    f.store.prefs().SetInt("SelectedVehicle", 0);
    MenuManager& m = f.Start();
    m.TrackSelect();
    m.AdjustLaps(-2);
    // The result of 1 is above the lower limit of 0, so this step is not clamped: the opponents go
    // from 4 to 1.
    m.AdjustAiCount(-3);
    m.AdjustRaceType(1);
    m.DayNight(1);
    m.Play();
    EXPECT_EQ(m.state, State::Loading);
    EXPECT_TRUE(m.loadingPanel->ActiveSelf());
    // Choices are stored as names and counts as integers. The names must match letter for letter,
    // "Meduim" included. Difficulty and speed unit were not touched in this test, so their values
    // are the ones the menu starts with.
    rl::Prefs& p = f.store.prefs();
    EXPECT_EQ(p.GetString("PlayerVehicle"), "AlphaTpl");
    EXPECT_EQ(p.GetString("RaceType"), "LapKnockout");
    EXPECT_EQ(p.GetString("AiDifficulty"), "Meduim");
    EXPECT_EQ(p.GetString("DayNight"), "Night");
    EXPECT_EQ(p.GetInt("Laps"), 1);
    EXPECT_EQ(p.GetInt("Opponents"), 1);
    EXPECT_EQ(p.GetString("TypeSpeed"), "Mph");
    m.Back();  // Escape while loading changes nothing
    EXPECT_EQ(m.state, State::Loading);
    // The load may need several frames after Play. The limit of ten makes a load that never comes
    // fail the check below instead of looping for ever.
    for (int i = 0; i < 10 && f.loadedScenes.empty(); ++i) f.world.Frame(1.0 / 60);
    EXPECT_EQ(f.loadedScenes, std::vector<std::string>{"Harbour"});
    EXPECT_EQ(rl::SceneManager::Of(f.world).ActiveSceneName(), "Harbour");
}

TEST(MenuManager, ScreensAndSettingsReturnWhereTheyCameFrom) {
    MenuFixture f;
    MenuManager& m = f.Start();
    m.TrackSelect();
    m.Settings();
    EXPECT_EQ(m.state, State::Settings);
    EXPECT_TRUE(m.settingsPanel->ActiveSelf());
    EXPECT_FALSE(m.trackSelectPanel->ActiveSelf());
    EXPECT_EQ(f.menu->menuState->text, "SETTINGS");
    m.Back();
    EXPECT_EQ(m.state, State::TrackSelect);
    // This step leaves track selection for the main screen, so the privacy page is opened from
    // there. The Back after it must return to the main screen without quitting; only one more Back
    // asks to quit.
    m.Back();
    m.Privacy();
    EXPECT_TRUE(m.privacyPolicy->ActiveSelf());
    m.Back();
    EXPECT_EQ(m.state, State::Main);
    EXPECT_FALSE(rl::SceneManager::Of(f.world).QuitRequested());
    m.Back();
    EXPECT_TRUE(rl::SceneManager::Of(f.world).QuitRequested()) << "Back on the main screen quits";
}

// Damaged or odd stored values: each falls back with one log line; ownership keys of items no longer
// sold change nothing.
TEST(MenuManager, DamagedSettingsFallBackAndStrayOwnershipIsIgnored) {
    MenuFixture f;
    // The menu has three bikes, so 42 is out of range and the index falls back to 0.
    f.store.prefs().SetInt("SelectedVehicle", 42);
    f.store.prefs().SetString("GraphicLevel", "Ultra");
    // Ownership is stored under the bike's name, with 1 for owned. This name matches none of the
    // three bikes, so it must not unlock one.
    f.store.prefs().SetInt("Retired Bike", 1);
    // The capture has to exist before Start, since the fallbacks are logged while the menu starts.
    rl::test::LogCapture log;
    MenuManager& m = f.Start();
    EXPECT_EQ(m.vehicleIndex, 0);
    // Counts the log lines that hold the key in quotes; each comparison adds 0 or 1. An exact
    // count of 1 catches both a missing report and a repeated one.
    auto lines = [&](const std::string& key) {
        size_t n = 0;
        for (const auto& l : log.Lines()) n += l.text.find("\"" + key + "\"") != std::string::npos;
        return n;
    };
    EXPECT_EQ(lines("SelectedVehicle"), 1u);
    EXPECT_EQ(lines("GraphicLevel"), 1u) << "a value of the wrong kind is reported once";
    EXPECT_FALSE(m.menuVehicles[1].unlocked);
    EXPECT_FALSE(m.menuVehicles[2].unlocked);
    EXPECT_EQ(f.store.prefs().GetInt("Alpha"), 1) << "a bike authored as owned is stored as owned";
}

}  // namespace
}  // namespace Pelotan::test
