// Race flow: countdown, start, pause, knock-outs, respawns, the end with its rewards, the ghost.
#include <climits>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/NumberFormat.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Drawable.h"
#include "engine/scene/LayerNames.h"
#include "game/ai/OpponentControl.h"
#include "game/audio/SoundManager.h"
#include "game/camera/CameraManager.h"
#include "game/hud/RaceUI.h"
#include "game/input/PlayerControl.h"
#include "game/menu/PlayerData.h"
#include "game/race/KnockoutTexts.h"
#include "game/race/RaceManager.h"
#include "game/race/RankManager.h"
#include "game/race/Statistics.h"
#include "game/replay/GhostVehicle.h"
#include "game/replay/ReplayManager.h"
#include "game/vehicle/Car_Controller.h"
#include "game/vehicle/Motorbike_Controller.h"

namespace Pelotan {

using rl::Log;
using rl::SceneObject;

// Drives the race from the countdown to its results, with pauses, knock-outs, respawns and the
// ghost along the way. Countdown frees the racers through StartRace, whose raceStarted flag lets
// eliminations and respawns take effect. EndRace then sets raceCompleted, pays the reward and
// leaves the move to the Complete state to a timed routine. The phase is held in _raceState, and
// SwitchRaceState pairs a change of it with a refresh of the UI panels. Code that resumes after a
// wait looks up managers and racers again, because they may be gone by then.
rl::Routine RaceManager::Countdown(float delay) {
    // The time trial has a flying start at the line instead.
    if (_raceType == RaceType::TimeTrial) co_return;

    // The state is already Racing while the numbers count down, so it does not show whether the
    // racers are free to move; raceStarted does. PauseRace therefore works during the countdown
    // too.
    SwitchRaceState(RaceState::Racing);
    if (CameraManager* cameras = CameraManager::instance) cameras->ActivatePlayerCamera();
    if (auto* s = SoundManager::instance; s && s->musicStart == MusicStart::BeforeCountdown) s->StartMusic();
    co_await rl::WaitSeconds{delay};

    startCountdown = true;
    // The extra 1 is used up by the first tick, which comes before any number is shown. With
    // countdownFrom 3 the count starts at 4 and the ticks show 3, 2 and 1; the tick to 0 shows
    // nothing, and "GO!" follows on the next frame. INT_MAX is kept as it is because adding 1
    // would overflow.
    currentCountdownTime = countdownFrom == INT_MAX ? INT_MAX : countdownFrom + 1;
    // Counts from whatever countdownTimer holds; it is not reset first.
    while (startCountdown) {
        // Scaled frame time drives the ticks, so a countdown runs on the race's own clock and not
        // on a count of frames.
        countdownTimer -= GetTime().DeltaTime();
        if (currentCountdownTime <= 0) {
            startCountdown = false;
            if (RaceUI* ui = RaceUI::instance) ui->SetCountDownText("GO!");
            if (SoundManager* sound = SoundManager::instance) sound->PlayDefaultSound(sound->defaultSounds.startRaceSound);
            StartRace();
            // The managers are looked up again after every wait: a scene change may have removed them.
            co_await rl::WaitSeconds{1};
            if (RaceUI* ui = RaceUI::instance) ui->SetCountDownText("");
            co_return;
        }
        if (countdownTimer < 0.01f) {
            currentCountdownTime -= 1;
            countdownTimer = 1;
            if (currentCountdownTime >= 1) {
                if (RaceUI* ui = RaceUI::instance) ui->SetCountDownText(rl::Str(currentCountdownTime));
                if (SoundManager* sound = SoundManager::instance) sound->PlayDefaultSound(sound->defaultSounds.countdownSound);
            }
        }
        co_await rl::NextFrame{};
    }
}

// Unlocks the vehicle controllers, hands each racer to its input or its AI driver, and only at the
// end sets raceStarted. Until that flag is set, CalculateEliminationTime and RespawnRacer return
// without doing anything.
void RaceManager::StartRace() {
    std::vector<Statistics*> racers = GetWorld().FindObjectsOfType<Statistics>();
    for (Statistics* racer : racers) {
        SceneObject& obj = racer->Object();
        if (auto* bike = obj.GetComponent<Motorbike_Controller>()) bike->controllable = true;
        if (auto* car = obj.GetComponent<Car_Controller>()) car->controllable = true;
        // The player's bike carries a driver too (auto drive, autopilot, after a knock-out); it rides
        // only on the player's input unless that driver has already been handed the bike.
        auto* p = obj.GetComponent<PlayerControl>();
        auto* driver = obj.GetComponent<OpponentControl>();
        if (p) {
            if (!driver || !driver->Enabled()) p->SetEnabled(true);
        } else if (driver) {
            // Without a PlayerControl the racer is an opponent, so its driver takes over now.
            driver->SetEnabled(true);
        }
        // AllOpponentsEliminated later thins this list down to the last survivor; other race types
        // leave it unfilled.
        if (_raceType == RaceType::Elimination) eliminationList.emplace_back(racer);
    }
    if (enableReplay)
        if (auto* replay = GetComponent<ReplayManager>()) replay->GetRacersAndStartRecording(racers);
    if (auto* s = SoundManager::instance; s && s->musicStart == MusicStart::AfterCountdown) s->StartMusic();
    raceStarted = true;
}

// The rank counts from 1 and picks the reward. Payment does not wait for the three seconds in
// EndRaceRoutine, and raceCompleted also keeps PauseRace from acting during that wait.
void RaceManager::EndRace(int rank) {
    // Paying twice for one finish would be a fault; the player finishes once.
    if (raceCompleted) {
        Log::Warning(rl::Str("RaceManager: the race has already ended; finish at rank ", rank, " ignored"));
        return;
    }
    EndRaceRoutine();
    raceCompleted = true;
    CalculateRaceRewards(rank);
    if (ReplayManager::instance) ReplayManager::instance->StopRecording();
}

// Clears the race panel and shows the finish text, then holds that view for three seconds. During
// the wait _raceState keeps its earlier value, so code that needs to know about the finish at once
// must look at raceCompleted.
rl::Routine RaceManager::EndRaceRoutine() {
    if (RaceUI* ui = RaceUI::instance) {
        ui->DisableRacePanelChildren();
        ui->SetFinishedText(kRaceCompletedText);
    }
    co_await rl::WaitSeconds{3};
    if (autoStartReplay) AutoStartReplay();
    SwitchRaceState(RaceState::Complete);
}

void RaceManager::CalculateRaceRewards(int pos) {
    // Rank 0 (not ranked yet) and positions past the table pay nothing.
    if (pos < 1 || size_t(pos) > raceRewards.size()) return;
    // Places count from 1 and the table from 0: first place reads entry 0, and with three entries
    // a fourth place has already returned above.
    const RaceRewards& reward = raceRewards[size_t(pos) - 1];
    rl::Prefs& prefs = rl::Prefs::Instance();
    RaceUI* ui = RaceUI::instance;

    if (reward.currency >= 1) {
        PlayerData::AddCurrency(reward.currency);
        std::string text = rl::NumberFormat::Format(reward.currency, "N0");
        if (ui) ui->SetRewardText(text, "", "");
        Log::Info(rl::Str("Reward Currency : ", reward.currency));
    }
    // The unlock's name doubles as its preference key. Once the key exists, a repeated win neither
    // writes it again nor announces it, while currency is paid on each win.
    if (!reward.vehicleUnlock.empty() && !prefs.HasKey(reward.vehicleUnlock)) {
        prefs.SetInt(reward.vehicleUnlock, 1);
        if (ui) ui->SetRewardText("", reward.vehicleUnlock, "");
        Log::Info("Reward Vehicle : " + reward.vehicleUnlock);
    }
    if (!reward.trackUnlock.empty() && !prefs.HasKey(reward.trackUnlock)) {
        prefs.SetInt(reward.trackUnlock, 1);
        if (ui) ui->SetRewardText("", "", reward.trackUnlock);
        Log::Info("Reward Track : " + reward.trackUnlock);
    }
}

// The new state is stored before the panels are refreshed, so the UI update runs with it already
// in place.
void RaceManager::SwitchRaceState(RaceState state) {
    _raceState = state;
    if (RaceUI* ui = RaceUI::instance) ui->UpdateUIPanels();
}

// Toggles between Paused and Racing, changing state, time scale and volume together. A new step on
// one branch needs its counterpart on the other, or resuming would leave part of the game paused.
void RaceManager::PauseRace() {
    if (raceCompleted || _raceState == RaceState::StartingGrid) return;
    rl::Time& time = GetWorld().time;
    if (_raceState == RaceState::Paused) {
        SwitchRaceState(RaceState::Racing);
        time.SetTimeScale(1);
        RestoreVolume();
    } else {
        SwitchRaceState(RaceState::Paused);
        time.SetTimeScale(0);
        SetMasterVolume(0);
    }
}

Statistics* RaceManager::GetLastPlace() {
    RankManager* ranks = RankManager::instance;
    if (!ranks) {
        Log::Warning("RaceManager: no RankManager, so there is no last place");
        return nullptr;
    }
    // The racers still in the race are taken to fill the front of the ranking: with 4 of them the
    // last place is entry 3, and after one knock-out it is entry 2.
    int index = ranks->currentRacers - 1;
    // Nobody left in the race would index before the list.
    if (index < 0 || size_t(index) >= ranks->racerRanks.size()) {
        Log::Warning(rl::Str("RaceManager: no last place among ", ranks->currentRacers, " racers"));
        return nullptr;
    }
    // The ranked object may have been destroyed since, so callers must expect null here as well.
    SceneObject* racer = ranks->racerRanks[size_t(index)].racer.Get();
    return racer ? racer->GetComponent<Statistics>() : nullptr;
}

// Accepts null, so the result of GetLastPlace can be passed straight in. A knocked-out player also
// changes the race state, hands the vehicle to the AI and ends the recording; an opponent only
// gets the message, the layer change and the new count.
void RaceManager::KnockoutRacer(Statistics* racer) {
    if (!racer) return;
    const KnockoutTexts texts = KnockoutTexts::For(_raceType);
    RaceUI* ui = RaceUI::instance;
    // Set before RefreshRacerCount below, so that the count is taken with this racer already
    // marked. AllOpponentsEliminated reads the same flag.
    racer->knockedOut = true;
    if (racer->Object().CompareTag("Player")) {
        SwitchRaceState(RaceState::KnockedOut);
        racer->AIMode();
        if (ui) ui->SetFailRace(texts.failTitle, texts.failReason);
        if (ReplayManager::instance) ReplayManager::instance->StopRecording();
    }
    if (showRaceInfoMessages) {
        std::string message = racer->racerDetails.racerName + texts.messageSuffix;
        if (ui) ui->ShowRaceInfo(message, 2, rl::Color::White());
    }
    ChangeLayer(&racer->Object(), "IgnoreCollision");
    if (RankManager* ranks = RankManager::instance) ranks->RefreshRacerCount();
}

// Meant to be called once per frame, since each call takes off one frame's time. When the counter
// reaches zero it restarts at the full eliminationTime: with 30 seconds, a counter at -0.01 goes
// back to 30, not 29.99.
void RaceManager::CalculateEliminationTime() {
    if (!raceStarted || _raceState == RaceState::Complete) return;
    eliminationCounter -= GetTime().DeltaTime();
    if (eliminationCounter > 0) return;
    eliminationCounter = eliminationTime;
    // The last remaining racer is not knocked out. The survivor check below runs either way,
    // because racers also leave the list by being destroyed.
    if (RankManager* ranks = RankManager::instance; ranks && ranks->currentRacers > 1) KnockoutRacer(GetLastPlace());
    AllOpponentsEliminated();
}

void RaceManager::AllOpponentsEliminated() {
    // A racer destroyed during the race leaves the list like a knocked-out one.
    std::erase_if(eliminationList, [](const rl::Ref<Statistics>& r) { return !r || r->knockedOut; });
    if (eliminationList.size() != 1) return;
    // The null entries were just erased, so the one left can be used without a check. Only a
    // surviving player is finished here, and finishedRace prevents a second finish.
    Statistics* last = eliminationList.front().Get();
    if (last->Object().CompareTag("Player") && !last->finishedRace) last->FinishRace();
}

void RaceManager::ChangeLayer(SceneObject* racer, const std::string& LayerName) {
    if (!racer) return;
    int layer = rl::LayerNames::Instance().NameToLayer(LayerName);
    // A negative index means the name is unknown; returning here leaves the present layers
    // untouched.
    if (layer < 0) {
        Log::Error("RaceManager: unknown physics layer \"" + LayerName + "\"");
        return;
    }
    // Every descendant, not the root itself.
    auto walk = [layer](auto&& self, SceneObject& o) -> void {
        for (rl::Transform* c : o.transform.Children()) {
            c->Object().SetLayer(layer);
            self(self, c->Object());
        }
    };
    walk(walk, *racer);
}

void RaceManager::RespawnRacer(SceneObject* racer, SceneObject* node, float ignoreCollisionTime) {
    if (!raceStarted || !racer || !node) return;
    if (auto* stats = racer->GetComponent<Statistics>()) {
        double now = GetTime().Now();
        // Respawns in quick succession count once; a negative lastRespawnTime means there was none
        // yet. The time moves on with each call: respawns at 10.0, 10.3 and 10.9 seconds count as
        // two, because 10.3 is too close to 10.0 but 10.9 is 0.6 after 10.3.
        if (stats->lastRespawnTime < 0 || now - stats->lastRespawnTime > 0.5) ++stats->respawnCount;
        stats->lastRespawnTime = now;
    }
    Respawn(racer, node, ignoreCollisionTime);
}

rl::Routine RaceManager::Respawn(SceneObject* racer, SceneObject* node, float ignoreCollisionTime) {
    // The racer may be destroyed during the wait, so a checked reference is kept for the step
    // after it. The raw racer and node pointers are used only before the wait.
    rl::Ref<SceneObject> bike(racer);
    // Speed and spin are cleared first; otherwise the racer would carry its old motion on from the
    // new position.
    StopRacerMotion(*racer);
    racer->transform.SetPositionAndRotation(node->transform.Position() + rl::Vector3{0, 0.1f, 0}, node->transform.Rotation());
    ChangeLayer(racer, "IgnoreCollision");
    co_await rl::WaitSeconds{ignoreCollisionTime};
    if (bike) ChangeLayer(bike.Get(), "Default");
}

void RaceManager::StopRacerMotion(SceneObject& racer) {
    if (auto* body = racer.GetComponent<rl::Rigidbody>()) {
        body->SetVelocity({});
        body->SetAngularVelocity({});
    }
}

void RaceManager::SetMasterVolume(float volume) { rl::AudioSystem::Of(GetWorld()).SetMasterVolume(volume); }

void RaceManager::RestoreVolume() {
    if (SoundManager* sound = SoundManager::instance) {
        sound->SetVolume();
        return;
    }
    // Without a sound manager the stored volume comes back directly, so a pause never leaves the game mute.
    rl::Prefs& prefs = rl::Prefs::Instance();
    // Asking for the key first tells a stored volume of 0 from none stored: the former stays mute,
    // the latter gives full volume.
    SetMasterVolume(prefs.HasKey("MasterVolume") ? prefs.GetFloat("MasterVolume") : 1.0f);
}

// Keeps one ghost at a time: the previous one is destroyed before the new copy takes its place.
// The copy starts as a full racer, so its tag, layer, materials and input are changed before
// StartGhost runs.
void RaceManager::CreateGhostVehicle(SceneObject* racer) {
    if (!racer) return;
    if (activeGhostCar) GetWorld().Destroy(activeGhostCar.Get());
    SceneObject* copy = GetWorld().Instantiate(*racer, rl::Vector3{}, rl::Quaternion::Identity());
    copy->SetName("Ghost");
    // Keeps tag checks for "Player", such as the one in KnockoutRacer, from taking the ghost for
    // the player.
    copy->SetTag("Untagged");
    activeGhostCar.Reset(copy);
    ChangeLayer(copy, "IgnoreCollision");
    ChangeMaterial(copy);
    DisableRacerInput(copy);
    if (auto* ghost = copy->GetComponent<GhostVehicle>()) ghost->StartGhost();
}

void RaceManager::ChangeMaterial(SceneObject* racer) {
    if (!racer) return;
    if (useGhostMaterial && !ghostMaterial) {
        Log::Warning("RaceManager: useGhostMaterial is set but there is no ghostMaterial; the ghost keeps its materials");
        return;
    }
    rl::ShaderKind shader = rl::ShaderKind::LitTransparent;  // the built-in transparent diffuse
    bool shaderSet = !ghostShader.empty() && rl::EnumFromString(ghostShader, shader);
    if (!ghostShader.empty() && !shaderSet) Log::Warning("RaceManager: unknown ghost shader \"" + ghostShader + "\"");

    for (rl::Drawable* renderer : racer->GetComponentsInChildren<rl::Drawable>(true)) {
        const size_t count = renderer->sharedMaterials.size();
        if (count == 0) continue;
        if (useGhostMaterial) {
            // The ghost material replaces each slot whole, so ghostAlpha and ghostShader play no
            // part on this path.
            for (auto& slot : renderer->sharedMaterials) slot = ghostMaterial;
            continue;
        }
        // One material falls back to the built-in transparent shader; several keep theirs when none is set.
        for (rl::Material* m : renderer->GetMaterials()) {
            if (!m) continue;
            if (count == 1 || shaderSet) m->shader = shader;
            rl::Color c = m->GetColor();
            // Only the alpha changes, so the ghost keeps the colours of the racer it was copied
            // from.
            c.a = ghostAlpha;
            m->SetColor(c);
        }
    }
}

void RaceManager::DisableRacerInput(SceneObject* racer) {
    if (!racer) return;
    if (auto* p = racer->GetComponent<PlayerControl>()) p->SetEnabled(false);
    if (auto* driver = racer->GetComponent<OpponentControl>()) driver->SetEnabled(false);
    // Marks the racer as finished too, so this is more than an input switch:
    // AllOpponentsEliminated, for one, will not finish it again.
    if (auto* stats = racer->GetComponent<Statistics>()) stats->finishedRace = true;
}

std::string RaceManager::FormatTime(float time) {
    // Far outside any race (or not a number) the integer parts would overflow; pin them.
    auto whole = [](double v) -> long long {
        if (!std::isfinite(v)) return 0;
        return static_cast<long long>(std::clamp(v, -1e15, 1e15));
    };
    // For 75.5 seconds this gives 1 minute, then 75 % 60 = 15 seconds and 7550 % 100 = 50
    // hundredths.
    long long minutes = whole(std::floor(double(time) / 60.0));
    long long seconds = whole(std::trunc(double(time))) % 60;
    long long hundredths = whole(std::trunc(double(time * 100.0f))) % 100;
    // Minutes can still exceed an int after the first pinning, so they are limited once more
    // before the narrowing.
    auto toInt = [](long long v) { return int(std::clamp<long long>(v, INT_MIN, INT_MAX)); };
    return rl::NumberFormat::ClockText(toInt(minutes), toInt(seconds), toInt(hundredths));
}

void RaceManager::AutoStartReplay() {
    // Without a replay manager, or with nothing recorded, nothing starts.
    ReplayManager* replay = ReplayManager::instance;
    if (!replay || replay->TotalFrames < 1) return;
    if (RaceUI::instance) RaceUI::instance->ScreenFadeOut(0.5f);
    _raceState = RaceState::Replay;  // no panel refresh
    replay->replayState = ReplayState::Playing;
    if (CameraManager::instance) CameraManager::instance->ActivateCinematicCamera();
    // Takes the racers away from player and AI input while the replay plays. A racer that no
    // longer exists comes through as null, which DisableRacerInput ignores.
    for (ReplayManager::Racer& r : replay->racers) DisableRacerInput(r.racer.Get());
}

}  // namespace Pelotan
