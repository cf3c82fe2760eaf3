/*
 * Runs the start of a time trial on the racer's own object. The first frame switches the race to
 * Racing and lets the vehicle drive, by computer or player, towards the line; entering the finish
 * trigger then starts the timed run. The component removes itself a second later, so it serves one
 * start only.
 */
#include "game/race/TimeTrialConfig.h"

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "game/camera/CameraManager.h"
#include "game/hud/RaceUI.h"
#include "game/audio/SoundManager.h"
#include "game/race/RaceInfo.h"
#include "game/race/RaceManager.h"
#include "game/race/Statistics.h"
#include "game/replay/GhostVehicle.h"
#include "game/vehicle/Car_Controller.h"
#include "game/vehicle/Motorbike_Controller.h"

namespace Pelotan {

void TimeTrialConfig::Describe(rl::FieldTable<TimeTrialConfig>& f) { f.Add("runningRoutine", &TimeTrialConfig::runningRoutine); }

void TimeTrialConfig::OnFirstFrame() {
    RaceManager* rm = RaceManager::instance;
    if (!rm) return;
    rm->SwitchRaceState(RaceState::Racing);
    if (CameraManager::instance) CameraManager::instance->ActivatePlayerCamera();
    Statistics* stats = GetComponent<Statistics>();
    if (rm->timeTrialAutoDrive) {
        if (stats) stats->AIMode();
        PostRaceInfo("Auto Drive...", 5, rl::Color::White());
    } else if (stats) {
        stats->PlayerMode();
    }
    if (auto* bike = GetComponent<Motorbike_Controller>()) bike->controllable = true;
    if (auto* car = GetComponent<Car_Controller>()) car->controllable = true;
}

void TimeTrialConfig::OnTriggerEnter(rl::Collider& other) {
    // Ignores further triggers during the second in which the routine is still waiting.
    if (runningRoutine) return;
    if (other.Object().CompareTag("FinishLine") || other.Object().CompareTag("Finish")) StartTimeTrial();
}

rl::Routine TimeTrialConfig::StartTimeTrial() {
    runningRoutine = true;
    if (RaceUI::instance) RaceUI::instance->SetCountDownText("GO!");
    if (SoundManager::instance) SoundManager::instance->PlayDefaultSound(SoundManager::instance->defaultSounds.startRaceSound);
    if (RaceManager::instance) RaceManager::instance->StartRace();
    if (auto* ghost = GetComponent<GhostVehicle>()) ghost->record = true;
    // Takes the vehicle back from auto drive, if that brought it to the line.
    if (Statistics* stats = GetComponent<Statistics>()) stats->PlayerMode();
    // Keeps "GO!" on screen for a second before it is cleared.
    co_await rl::WaitSeconds{1};
    if (RaceUI::instance) RaceUI::instance->SetCountDownText("");
    GetWorld().Destroy(this);
}

}  // namespace Pelotan
