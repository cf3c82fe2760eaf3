#include "app/ReplayPass.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "game/race/RaceManager.h"
#include "game/replay/ReplayManager.h"

namespace redline {

using Pelotan::RaceManager;
using Pelotan::RaceState;
using Pelotan::ReplayManager;
using Pelotan::ReplayState;

void ReplayPass::AfterFrame(bool raceEnded) {
    ReplayManager* replay = ReplayManager::instance;
    if (phase_ == Phase::Done) return;
    if (!replay) {
        if (raceEnded) phase_ = Phase::Done;
        return;
    }
    switch (phase_) {
        case Phase::Waiting: {
            // Set before the start, so the recording keeps the exact poses to compare with.
            if (replay->replayState == ReplayState::NONE && replay->TotalFrames == 0) replay->keepReference = true;
            const RaceManager* race = RaceManager::instance;
            const bool results = race && (race->_raceState == RaceState::Complete || race->_raceState == RaceState::KnockedOut);
            if (!raceEnded || !results || replay->replayState == ReplayState::Recording) return;
            if (replay->TotalFrames <= 2) {
                rl::Log::Warning("--replay: nothing was recorded, so there is no replay to play");
                phase_ = Phase::Done;
                return;
            }
            replay->ViewReplay();
            phase_ = Phase::Forward;
            return;
        }
        case Phase::Forward:
            // Turn round just before the end would loop back to the start.
            if (replay->CurrentFrame >= replay->TotalFrames - 4) {
                replay->AdjustPlaybackSpeed(-1);
                phase_ = Phase::Reverse;
            }
            return;
        case Phase::Reverse:
            // Reverse play ends by itself at the start, where normal speed resumes.
            if (replay->PlaybackSpeed == 1) phase_ = Phase::Done;
            return;
        case Phase::Done: return;
    }
}

rl::Json ReplayPass::Results() const {
    const ReplayManager* replay = ReplayManager::instance;
    rl::Json r = {{"frames", 0}, {"bytes", 0}, {"maxPositionError", 0.0}, {"maxRotationError", 0.0}, {"comparedPoses", 0}};
    if (!replay) return r;
    r["frames"] = replay->TotalFrames;
    r["bytes"] = replay->RecordingBytes();
    r["maxPositionError"] = replay->Reference().MaxPositionError();
    r["maxRotationError"] = replay->Reference().MaxRotationError();
    r["comparedPoses"] = replay->Reference().Compared();
    // What the replayed bikes' physics reports (gauges, engine sound) against the race.
    r["maxSpeedError"] = replay->Reference().MaxSpeedError();
    r["meanEngineRpmError"] = replay->Reference().MeanEngineRpmError();
    r["meanEngineRpm"] = replay->Reference().MeanEngineRpm();
    r["gearAgreement"] = replay->Reference().GearAgreement();
    // Where the bytes go, racer by racer (in the order the race lists them when recording began).
    rl::Json racers = rl::Json::array();
    for (const ReplayManager::Racer& racer : replay->racers) {
        if (!racer.vehicleState) continue;
        const Pelotan::StateTrack::ByteSplit split = racer.vehicleState->Split();
        const size_t chassis = racer.motorbikeChassisState ? racer.motorbikeChassisState->Bytes() : 0;
        const rl::SceneObject* bike = racer.racer.Get();
        racers.push_back({{"name", bike ? bike->Name() : std::string()},
                          {"bytes", racer.vehicleState->Bytes() + chassis},
                          {"poseKeys", split.poseKeys},
                          {"inputs", split.inputs},
                          {"engine", split.engine},
                          {"rest", split.rest},
                          {"chassis", chassis}});
    }
    r["bytesByRacer"] = racers;
    return r;
}

}  // namespace redline
