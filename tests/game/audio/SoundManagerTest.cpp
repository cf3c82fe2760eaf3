/*
 * Runs the sound manager on a null audio device and checks playlists, effects, positioned clips,
 * stored volume and its ties to the race. Make configures a manager before it wakes; Played then
 * steps frames and records which playlist entry starts. The volume tests write to the sandboxed
 * preferences and read the audio system's master volume back. The last two tests build the manager
 * in a fixture track's world instead, so that a real race's countdown and pausing drive it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/math/Random.h"
#include "game/audio/SoundManager.h"
#include "game/race/RaceManager.h"
#include "tests/support/FixtureTrack.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PrefsSandbox.h"

using namespace Pelotan;
using rl::AssetPath;

namespace {

// Shorter than the shortest clip: 0.06 s spans about 3.6 frames, so a track cannot start and
// finish between two looks at the source.
constexpr double kFrame = 1.0 / 60.0;
// Short real clips, so playlists turn over within a few seconds of frames.
const AssetPath kBeep{"Sounds/CountdownBeep.wav"};   // 0.32 s
const AssetPath kStart{"Sounds/StartCue.wav"};       // 0.95 s
const AssetPath kTrap{"Sounds/SpeedTrap.wav"};       // 0.8 s
const AssetPath kClick{"Sounds/ButtonClick.wav"};    // 0.06 s

class SoundManagerTest : public ::testing::Test {
protected:
    // Declared before the world, so it is built first and destroyed last; the world and its
    // components live entirely inside the sandbox.
    rl::test::PrefsSandbox store;
    rl::World world;
    rl::AudioSystem* audio = world.AddService(rl::AudioSystem::Create(rl::AudioSystem::DeviceChoice::Null));

    // The lifecycle is held while the components are added and filled in, so the manager wakes
    // with its playlist, mode and start setting already in place. Waking it earlier would let it
    // act on default values.
    SoundManager* Make(std::vector<AssetPath> playlist, PlayMode mode = PlayMode::Order, MusicStart start = MusicStart::Immediate) {
        world.HoldLifecycle();
        rl::SceneObject* o = world.CreateObject("SoundManager");
        auto* source = o->AddComponent<rl::AudioSource>();
        source->playOnAwake = false;
        auto* m = o->AddComponent<SoundManager>();
        m->backgroundMusic = std::move(playlist);
        m->playMode = mode;
        m->musicStart = start;
        world.ReleaseLifecycle();
        world.Adopt(*o);
        return m;
    }
    // Playlist indices in the order they start playing: a source at the very start of its clip
    // right after a frame began it in that frame.
    std::vector<int> Played(SoundManager* m, double seconds) {
        // The music source is fetched again after each frame because it may not exist yet. Time is
        // read after the frame, when lastIndex already names the track that began in it.
        std::vector<int> order;
        for (double t = 0; t < seconds; t += kFrame) {
            world.Frame(kFrame);
            rl::AudioSource* music = m->bgmAudio.Get();
            if (music && music->IsPlaying() && music->Time() == 0) order.push_back(m->lastIndex);
        }
        return order;
    }
};

TEST_F(SoundManagerTest, OrderModePlaysThePlaylistRoundAndRound) {
    SoundManager* m = Make({kBeep, kTrap, kStart});
    // The clips start at about 0, 0.32, 1.12, 2.07 and 2.39 s, each a little late from frame
    // rounding. Running for 3.49 s leaves over a second of slack, in which a sixth start can fit,
    // so the length is a lower bound and just the first five are compared.
    std::vector<int> order = Played(m, 0.32 + 0.8 + 0.95 + 0.32 + 0.8 + 0.3);
    ASSERT_GE(order.size(), 5u);
    EXPECT_EQ(std::vector<int>(order.begin(), order.begin() + 5), (std::vector<int>{0, 1, 2, 0, 1}));
    rl::SceneObject* holder = world.FindByName("Background Music");
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(&m->bgmAudio->Object(), holder);
    EXPECT_FALSE(m->bgmAudio->loop) << "several clips: the manager moves on, the source does not loop";
    EXPECT_EQ(m->bgmAudio->spatialBlend, 0);
    EXPECT_FLOAT_EQ(m->bgmAudio->volume, 0.25f);
}

TEST_F(SoundManagerTest, RandomModeNeverRepeatsAClipBackToBack) {
    // A fixed seed makes the random order the same on each run, so the check that all four entries
    // turn up cannot fail by chance.
    rl::Random::Seed(7);
    SoundManager* m = Make({kClick, kBeep, kClick, kBeep}, PlayMode::Random);
    // Two entries share each clip, so a repeat shows in the index even when the clip sounds the same.
    std::vector<int> order = Played(m, 8);
    // Even if the 0.32 s clip were picked each time, 8 s would hold about 24 starts, so 15 is a
    // safe floor.
    ASSERT_GT(order.size(), 15u);
    std::vector<int> seen(4, 0);
    for (size_t i = 0; i < order.size(); ++i) {
        ++seen[size_t(order[i])];
        if (i > 0) {
            EXPECT_NE(order[i], order[i - 1]) << "track " << i;
        }
    }
    for (int count : seen) EXPECT_GT(count, 0) << "every entry gets its turn";
}

TEST_F(SoundManagerTest, OneClipLoopsOnTheSourceItselfInEitherMode) {
    for (PlayMode mode : {PlayMode::Order, PlayMode::Random}) {
        // The second pass adds another manager to the same world, so each one is examined through
        // its own bgmAudio and not by object name.
        SoundManager* m = Make({kBeep}, mode);
        world.Frame(kFrame);
        rl::AudioSource* music = m->bgmAudio.Get();
        ASSERT_NE(music, nullptr);
        EXPECT_TRUE(music->loop);
        float previous = 0;
        int wraps = 0;
        for (int f = 0; f < 60 * 2; ++f) {
            world.Frame(kFrame);
            EXPECT_TRUE(music->IsPlaying());
            // Play time grows from frame to frame and drops back when the clip loops, so each drop
            // counts as one wrap.
            if (music->Time() < previous) ++wraps;
            previous = music->Time();
        }
        EXPECT_GE(wraps, 5) << "a 0.32 s clip wraps about six times in 2 s";
        EXPECT_EQ(m->lastIndex, 0);
        EXPECT_EQ(m->trackIndex, 0) << "the manager never moved on";
    }
}

TEST_F(SoundManagerTest, ARandomPlaylistOfOneBrokenClipDoesNotHang) {
    rl::test::LogCapture log;
    SoundManager* m = Make({AssetPath{"Sounds/NoSuchMusic.wav"}}, PlayMode::Random);
    // With one entry there is no different index to pick, so a search for one would never return.
    // Reaching the checks after these frames is itself part of the test.
    for (int f = 0; f < 10; ++f) world.Frame(kFrame);
    ASSERT_NE(m->bgmAudio.Get(), nullptr);
    EXPECT_FALSE(m->bgmAudio->IsPlaying());
    EXPECT_EQ(m->lastIndex, 0);
}

TEST_F(SoundManagerTest, AnEmptyPlaylistMakesNoMusicSource) {
    SoundManager* m = Make({});
    world.Frame(kFrame);
    // Asks for music explicitly as well, so both the automatic start and a direct call meet the
    // empty list.
    m->StartMusic();
    world.Frame(kFrame);
    EXPECT_EQ(m->bgmAudio.Get(), nullptr);
    EXPECT_EQ(world.FindByName("Background Music"), nullptr);
}

TEST_F(SoundManagerTest, MusicWaitsForTheRaceWhenItDoesNotStartImmediately) {
    SoundManager* m = Make({kBeep, kTrap}, PlayMode::Order, MusicStart::AfterCountdown);
    // Half a second passes in a world without a race, so nothing but the call below can start the
    // music.
    for (int f = 0; f < 30; ++f) world.Frame(kFrame);
    EXPECT_EQ(m->bgmAudio.Get(), nullptr);
    m->StartMusic();
    ASSERT_NE(m->bgmAudio.Get(), nullptr);
    EXPECT_TRUE(m->bgmAudio->IsPlaying());
    // Called while the first track is still playing, when a careless start would create a second
    // holder object.
    m->StartMusic();
    world.Frame(kFrame);
    int sources = 0;
    for (rl::SceneObject* obj : world.AllObjects()) sources += obj->Name() == "Background Music";
    EXPECT_EQ(sources, 1) << "a second start reuses the one music source";
}

TEST_F(SoundManagerTest, MasterVolumeComesFromTheStoredSetting) {
    SoundManager* m = Make({});
    EXPECT_FLOAT_EQ(audio->MasterVolume(), 1.0f) << "nothing stored: full volume";
    store.prefs().SetFloat("MasterVolume", 0.3f);
    // Changing the preference is not enough for the running manager; this call makes it read the
    // stored value again.
    m->SetVolume();
    EXPECT_FLOAT_EQ(audio->MasterVolume(), 0.3f);
    // The next scene's manager applies it on creation.
    audio->SetMasterVolume(1);
    rl::World next;
    rl::AudioSystem* nextAudio = next.AddService(rl::AudioSystem::Create(rl::AudioSystem::DeviceChoice::Null));
    // No lifecycle hold here and no frame afterwards: the stored volume has to be applied as the
    // component is added.
    next.CreateObject("SoundManager")->AddComponent<SoundManager>();
    EXPECT_FLOAT_EQ(nextAudio->MasterVolume(), 0.3f);
}

TEST_F(SoundManagerTest, CuesAndNamedEffectsPlayOnTheManagersSource) {
    rl::test::LogCapture log;
    SoundManager* m = Make({});
    // Two entries share a name on purpose: an effect plays each entry that matches, not the first
    // one found. No frame runs in this test, so no shot can finish and the count just adds up: 2,
    // still 2, then 3.
    m->additionalGameSounds = {{"Button", kClick}, {"Horn", kTrap}, {"Button", kBeep}};
    rl::AudioSource* own = m->audioSource.Get();
    ASSERT_EQ(own, m->GetComponent<rl::AudioSource>());

    m->PlaySound("Button", false);
    EXPECT_EQ(own->OneShotCount(), 2u) << "both entries named Button";
    EXPECT_EQ(own->spatialBlend, 1);
    // An unknown name plays nothing and logs nothing, yet the 2D flag still reaches the source:
    // true gives a blend of 0, false gave 1.
    m->PlaySound("Nothing", true);
    EXPECT_EQ(own->OneShotCount(), 2u);
    EXPECT_EQ(own->spatialBlend, 0);
    m->PlayDefaultSound(kStart);
    EXPECT_EQ(own->OneShotCount(), 3u);
    EXPECT_EQ(own->spatialBlend, 0) << "cues are 2D";
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SoundManagerTest, PositionedClipsGetTheirOwnShortLivedObject) {
    SoundManager* m = Make({});
    m->additionalGameSounds = {{"Thump", kTrap}, {"Thump", kBeep}};
    m->PlaySoundAtLocation("Thump", {3, 0, 4});
    EXPECT_EQ(m->audioSource->spatialBlend, 1);
    m->PlayClip(kStart, {10, 1, 2}, 0.5f, 1);
    std::vector<rl::SceneObject*> shots;
    for (rl::SceneObject* o : world.AllObjects())
        if (o->Name() == "One shot audio") shots.push_back(o);
    // Two objects come from the two Thump entries and the third from PlayClip. Taking shots[2] as
    // the PlayClip one relies on the world listing objects in creation order.
    ASSERT_EQ(shots.size(), 3u);
    rl::AudioSource* clip = shots[2]->GetComponent<rl::AudioSource>();
    EXPECT_EQ(shots[2]->transform.Position(), (rl::Vector3{10, 1, 2}));
    EXPECT_EQ(clip->spatialBlend, 1);
    EXPECT_FLOAT_EQ(clip->volume, 0.5f);
    EXPECT_FLOAT_EQ(clip->minDistance, 1);
    EXPECT_TRUE(clip->IsPlaying());
    // A reference that turns false when its object is destroyed; the raw pointer in shots would
    // dangle after the clip ends.
    rl::Ref<rl::SceneObject> kept(shots[2]);
    world.RunFor(0.9);
    EXPECT_TRUE(kept) << "still sounding before the 0.95 s clip ends";
    world.RunFor(0.2);
    EXPECT_FALSE(kept) << "gone once the clip is over";
}

TEST_F(SoundManagerTest, PausingTheRaceMutesAndResumingRestoresTheStoredVolume) {
    store.prefs().SetFloat("MasterVolume", 0.6f);
    rl::test::FixtureTrack t;
    rl::AudioSystem* trackAudio = t.world.AddService(rl::AudioSystem::Create(rl::AudioSystem::DeviceChoice::Null));
    // The fixture holds the lifecycle until StartAndSpawn, so the fields can be set after the
    // components are added.
    rl::SceneObject* o = t.world.CreateObject("SoundManager");
    o->AddComponent<rl::AudioSource>()->playOnAwake = false;
    auto* m = o->AddComponent<SoundManager>();
    m->musicStart = MusicStart::BeforeCountdown;
    m->backgroundMusic = {kBeep, kTrap};
    t.race->countdownDelay = 0.5f;
    t.StartAndSpawn();
    EXPECT_FLOAT_EQ(trackAudio->MasterVolume(), 0.6f);
    ASSERT_NE(m->bgmAudio.Get(), nullptr) << "music begins with the countdown";

    t.race->PauseRace();
    ASSERT_EQ(t.race->_raceState, RaceState::Paused);
    EXPECT_FLOAT_EQ(trackAudio->MasterVolume(), 0);
    ASSERT_NE(m->bgmAudio->Output(), nullptr);
    // No frame has run since the pause, so the mute must already have reached the playing output
    // and not just the master setting.
    EXPECT_FLOAT_EQ(m->bgmAudio->Output()->gain, 0) << "silent at once, not at the end of the frame";
    // The same call toggles: a second one resumes the race.
    t.race->PauseRace();
    EXPECT_FLOAT_EQ(trackAudio->MasterVolume(), 0.6f);
}

TEST_F(SoundManagerTest, TheCountdownPlaysItsCuesAndAfterCountdownMusicWaitsForGo) {
    rl::test::FixtureTrack t;
    t.world.AddService(rl::AudioSystem::Create(rl::AudioSystem::DeviceChoice::Null));
    rl::SceneObject* o = t.world.CreateObject("SoundManager");
    o->AddComponent<rl::AudioSource>()->playOnAwake = false;
    auto* m = o->AddComponent<SoundManager>();
    m->musicStart = MusicStart::AfterCountdown;
    m->backgroundMusic = {kBeep, kTrap};
    m->defaultSounds.countdownSound = kClick;
    m->defaultSounds.startRaceSound = kStart;
    t.race->countdownDelay = 0;
    t.race->countdownFrom = 3;
    t.StartAndSpawn();
    int cues = 0;
    bool musicBeforeStart = false;
    size_t shots = 0;
    // The ten-second limit ends the loop if the race never starts; the assertion after it then
    // reports that.
    while (!t.race->raceStarted && t.world.time.gameTime < 10) {
        t.world.Frame(kFrame);
        size_t now = m->audioSource->OneShotCount();
        // Adds up rises alone, so a count that falls as shots finish takes nothing away: readings
        // of 0, 1, 0, 1 make two cues. Starting from zero also counts a cue already played during
        // StartAndSpawn.
        if (now > shots) cues += int(now - shots);
        shots = now;
        // raceStarted is read again after the frame, so music that begins in the very frame the
        // race starts is not counted as early.
        if (m->bgmAudio && !t.race->raceStarted) musicBeforeStart = true;
    }
    ASSERT_TRUE(t.race->raceStarted);
    EXPECT_EQ(cues, 4) << "\"3\", \"2\", \"1\" and the start cue";
    EXPECT_FALSE(musicBeforeStart);
    EXPECT_NE(m->bgmAudio.Get(), nullptr);
}

}  // namespace
