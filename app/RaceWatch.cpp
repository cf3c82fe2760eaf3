#include "app/RaceWatch.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "game/camera/CameraManager.h"
#include "game/drift/DriftPointController.h"
#include "game/input/PlayerControl.h"
#include "game/race/ProgressTracker.h"
#include "game/race/RaceManager.h"
#include "game/race/Statistics.h"
#include "game/vehicle/BikerAnim.h"

namespace redline {

namespace {
// The total of a rider still out, as the results panel shows it.
constexpr const char* kRunning = "Running...";

Pelotan::Statistics* PlayerStats(const rl::World& w) {
    rl::SceneObject* player = w.FindWithTag("Player");
    return player ? player->GetComponent<Pelotan::Statistics>() : nullptr;
}
}  // namespace

Pelotan::Statistics* RaceWatch::Player() const {
    if (!player_) player_ = PlayerStats(world_);
    return player_.Get();
}

void RaceWatch::AfterFrame() {
    if (endedAt_ < 0 && PlayerRaceEnded()) endedAt_ = world_.time.gameTime;
    if (hideMinimap_ && Pelotan::CameraManager::instance)
        if (rl::Camera* map = Pelotan::CameraManager::instance->minimapCamera.Get()) map->SetEnabled(false);
    if (inputType_)
        if (Pelotan::Statistics* stats = Player())
            if (auto* control = control_.Get(stats->Object()); control && !control->HasStarted())
                control->inputType = *inputType_;
    if (!autopilot_) return;
    if (Pelotan::Statistics* stats = Player()) {
        auto* control = control_.Get(stats->Object());
        if (control && control->Enabled()) stats->AIMode();
    }
}

bool RaceWatch::EndedFor(double seconds) const { return endedAt_ >= 0 && world_.time.gameTime - endedAt_ >= seconds; }

bool RaceWatch::HasRace() const { return world_.FindObjectOfType<Pelotan::RaceManager>() != nullptr; }

bool RaceWatch::PlayerRaceEnded() const {
    Pelotan::Statistics* stats = Player();
    if (!stats) return false;
    if (stats->finishedRace || stats->knockedOut) return true;
    // A time trial goes on lap after lap; a run of one ends once the set laps are ridden.
    const Pelotan::RaceManager* race = Pelotan::RaceManager::instance;
    return race && race->_raceType == Pelotan::RaceType::TimeTrial && stats->lap > race->totalLaps;
}

namespace {
// Crashes that threw the racer's rider.
int CrashesOf(const Pelotan::Statistics& s) {
    auto* rider = s.Object().GetComponentInChildren<Pelotan::BikerAnim>();
    return rider ? rider->CrashCount() : 0;
}

// Banked drift points of a racer with a drift scorer, else 0.
float DriftPointsOf(const Pelotan::Statistics& s) {
    auto* drift = s.GetComponent<Pelotan::DriftPointController>();
    return drift ? drift->totalDriftPoints : 0.0f;
}

// The longest banked drift (s) and the highest multiplier reached, of a racer with a drift scorer.
rl::Json DriftRecordOf(const Pelotan::Statistics& s) {
    auto* drift = s.GetComponent<Pelotan::DriftPointController>();
    if (!drift) return nullptr;
    return {{"longestDrift", drift->longestDrift}, {"bestDrift", drift->bestDrift}, {"bestMultiplier", drift->bestMultiplier}};
}
}  // namespace

rl::Json RaceWatch::Results(const std::string& sceneName) const {
    rl::Json doc = rl::Json::object();
    auto* race = world_.FindObjectOfType<Pelotan::RaceManager>();
    doc["scene"] = sceneName;
    doc["raceType"] = race ? rl::EnumToString(race->_raceType) : "";
    doc["completed"] = PlayerRaceEnded();
    doc["simulatedSeconds"] = world_.time.gameTime;
    rl::Json racers = rl::Json::array();
    std::vector<Pelotan::Statistics*> all = world_.FindObjectsOfType<Pelotan::Statistics>();
    std::stable_sort(all.begin(), all.end(), [](auto* a, auto* b) { return a->rank < b->rank; });
    rl::Json reward = {{"currency", 0}, {"vehicleUnlock", ""}, {"trackUnlock", ""}};
    for (Pelotan::Statistics* s : all) {
        bool isPlayer = s->Object().CompareTag("Player");
        const bool stillOut = !s->finishedRace && !s->knockedOut;
        auto* progress = s->GetComponent<Pelotan::ProgressTracker>();
        std::string vehicle = s->racerDetails.vehicleName;
        if (vehicle.empty()) {  // the bike template's name, as the copy carries it
            vehicle = s->Object().Name();
            if (vehicle.size() > 7 && vehicle.ends_with("(Clone)")) vehicle.resize(vehicle.size() - 7);
        }
        racers.push_back({{"name", s->racerDetails.racerName},
                          {"vehicle", vehicle},
                          {"player", isPlayer},
                          {"rank", s->rank},
                          {"lap", s->lap},
                          {"bestLapTime", s->bestLapTime},
                          {"bestLapSeconds", s->bestLapCounter},
                          // A rider still out has no total yet, only a running clock.
                          {"totalRaceTime", stillOut ? std::string(kRunning) : s->totalRaceTime},
                          {"totalSeconds", stillOut ? 0.0f : s->totalTimeCounter},
                          {"finished", s->finishedRace},
                          {"knockedOut", s->knockedOut},
                          {"speedRecord", s->speedRecord},
                          {"driftPoints", DriftPointsOf(*s)},
                          {"drift", DriftRecordOf(*s)},
                          // A finisher's tracker reads 100 from its next step on; the file may be
                          // written in the finishing frame itself.
                          {"raceCompletion", s->finishedRace ? 100.0f : progress ? progress->raceCompletion : 0.0f},
                          {"respawns", s->respawnCount},
                          {"crashes", CrashesOf(*s)}});
        if (isPlayer && race && s->finishedRace && s->rank >= 1 && size_t(s->rank) <= race->raceRewards.size()) {
            const Pelotan::RaceRewards& r = race->raceRewards[size_t(s->rank) - 1];
            reward = {{"currency", r.currency}, {"vehicleUnlock", r.vehicleUnlock}, {"trackUnlock", r.trackUnlock}};
        }
    }
    doc["racers"] = racers;
    doc["reward"] = reward;
    // What the file holds, not what the game meant to write: a failed write is not reported as stored.
    if (std::optional<int> stored = rl::Prefs::Instance().StoredInt("Currency")) doc["storedCurrency"] = *stored;
    else doc["storedCurrency"] = nullptr;
    return doc;
}

}  // namespace redline
