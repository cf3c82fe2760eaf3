#include "game/race/Statistics.h"

namespace Pelotan {

void Statistics::Describe(rl::FieldTable<Statistics>& f) {
    f.Add("racerDetails", &Statistics::racerDetails)
        .Add("rank", &Statistics::rank)
        .Add("lap", &Statistics::lap)
        .Add("checkpoint", &Statistics::checkpoint)
        .Add("currentLapTime", &Statistics::currentLapTime)
        .Add("prevLapTime", &Statistics::prevLapTime)
        .Add("totalRaceTime", &Statistics::totalRaceTime)
        .Add("bestLapTime", &Statistics::bestLapTime)
        .Add("lapTimeCounter", &Statistics::lapTimeCounter)
        .Add("totalTimeCounter", &Statistics::totalTimeCounter)
        .Add("prevLapCounter", &Statistics::prevLapCounter)
        .Add("bestLapCounter", &Statistics::bestLapCounter)
        .Add("dotProduct", &Statistics::dotProduct)
        .Add("registerDistance", &Statistics::registerDistance)
        .Add("reviveTimer", &Statistics::reviveTimer)
        .Add("wrongwayTimer", &Statistics::wrongwayTimer)
        .Add("lastPassedNode", &Statistics::lastPassedNode)
        .Add("target", &Statistics::target)
        .Add("currentNodeNumber", &Statistics::currentNodeNumber)
        .Add("path", &Statistics::path)
        .Add("passednodes", &Statistics::passednodes)
        .Add("checkpoints", &Statistics::checkpoints)
        .Add("passedcheckpoints", &Statistics::passedcheckpoints)
        .Add("finishedRace", &Statistics::finishedRace)
        .Add("knockedOut", &Statistics::knockedOut)
        .Add("goingWrongway", &Statistics::goingWrongway)
        .Add("passedAllNodes", &Statistics::passedAllNodes)
        .Add("infiniteLaps", &Statistics::infiniteLaps)
        .Add("speedRecord", &Statistics::speedRecord);
}

// Set-up and per-frame rules land with the race controller they read.
void Statistics::OnFirstFrame() {}
void Statistics::OnUpdate() {}
void Statistics::OnTriggerExit(rl::Collider&) {}
void Statistics::FindPath() {}
void Statistics::FindCheckpoints() {}
void Statistics::Initialize() {}
void Statistics::GetPath() {}
void Statistics::CalculateRaceTimes() {}
void Statistics::NewLap() {}
void Statistics::FinishRace() {}
void Statistics::AIMode() {}
void Statistics::PlayerMode() {}
void Statistics::RegisterCheckpoint(CheckpointType, float) {}
void Statistics::CheckForBestTime() {}
void Statistics::GhostVehicleLogic(bool, bool) {}
void Statistics::CheckForWrongway() {}
void Statistics::CheckForRespawn() {}

}  // namespace Pelotan
