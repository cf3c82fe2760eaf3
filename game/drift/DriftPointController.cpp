/*
 * Turns the drifting flag, set from outside through SetDrifting, into points, with one Score step
 * per frame while the race is running. Points and time gather in the current drift, and
 * CountDriftMultiplier raises the multiplier from that time. SuccessfulDrift moves the drift into
 * the total and FailedDrift drops it; both finish with ResetDrift. countedLastDrift lets a pause
 * bank a drift just once, and countedFinalDrift does the same for the finish.
 */
#include "game/drift/DriftPointController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/NumberFormat.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Collision.h"
#include "game/hud/RaceUI.h"
#include "game/race/RaceManager.h"
#include "game/vehicle/Wheels.h"

namespace Pelotan {

void DriftPointController::Describe(rl::FieldTable<DriftPointController>& f) {
    f.Add("stats", &DriftPointController::stats)
        .Add("rigid", &DriftPointController::rigid)
        .Add("drifting", &DriftPointController::drifting)
        .Add("minDriftSpeed", &DriftPointController::minDriftSpeed)
        .Add("driftSuccessTime", &DriftPointController::driftSuccessTime)
        .Add("multiplyRate", &DriftPointController::multiplyRate)
        .Add("maxMultiply", &DriftPointController::maxMultiply)
        .Add("driftMultiplier", &DriftPointController::driftMultiplier)
        .Add("lastMultiply", &DriftPointController::lastMultiply)
        .Add("totalDriftPoints", &DriftPointController::totalDriftPoints)
        .Add("currentDriftPoints", &DriftPointController::currentDriftPoints)
        .Add("currentDriftTime", &DriftPointController::currentDriftTime)
        .Add("bestDrift", &DriftPointController::bestDrift)
        .Add("longestDrift", &DriftPointController::longestDrift)
        .Add("driftSuccessCounter", &DriftPointController::driftSuccessCounter)
        .Add("lastcrash", &DriftPointController::lastcrash)
        .Add("countedLastDrift", &DriftPointController::countedLastDrift)
        .Add("countedFinalDrift", &DriftPointController::countedFinalDrift)
        .Add("bestMultiplier", &DriftPointController::bestMultiplier);
}

// The framework motorbike controller scores its own way: the scorer stands down on such a bike.
void DriftPointController::OnEnable() {
    // The other controller is recognised by its type name, so its class need not be included here.
    for (auto& c : Object().Components())
        if (c.get() != this && c->Type().name == "Motorbike_Controller") {
            SetEnabled(false);
            return;
        }
}

void DriftPointController::OnFirstFrame() {
    stats = GetComponentInParent<Statistics>();
    rigid = GetComponentInParent<rl::Rigidbody>();
    if (!stats || !rigid)
        rl::Log::Warning("DriftPointController on \"" + Name() + "\": no Statistics or Rigidbody; no drift is scored");
    // Nothing has been drifted yet, so the first pause has nothing to bank.
    countedLastDrift = true;
    driftMultiplier = 1;
    // lastMultiply is the drift time at which the next step is due, so it starts one full interval
    // in.
    lastMultiply = multiplyRate;
}

void DriftPointController::OnUpdate() {
    const RaceManager* race = RaceManager::instance;
    if (!race || race->_raceState != RaceState::Racing) return;
    Score(GetTime().DeltaTime());
}

bool DriftPointController::OnPenaltySurface() const {
    for (const auto& w : wheels)
        if (const Wheels* wheel = w.Get(); wheel && wheel->wheelOnPenaltySurface) return true;
    return false;
}

void DriftPointController::Score(float dt) {
    Statistics* s = stats.Get();
    rl::Rigidbody* body = rigid.Get();
    if (!s || !body) return;
    if (!wheelsLookedUp_) {
        // The wheels' surface readers are added by the bike physics on its first frame: look once, now.
        wheelsLookedUp_ = true;
        rl::SceneObject* root = &body->Object();
        // The search starts at the rigidbody's object, since this component may sit on a child of
        // it.
        for (Wheels* w : root->GetComponentsInChildren<Wheels>()) wheels.emplace_back(w);
    }
    const float mph = body->Velocity().Magnitude() * kMphPerMetrePerSecond;
    // The minimum is in mph: the default 10 is about 4.5 m/s.
    if (drifting && mph > minDriftSpeed && !s->goingWrongway) {
        // On a penalty surface the drift is frozen: no points or time are added, but the pause
        // counter does not advance either.
        if (!OnPenaltySurface()) {
            countedLastDrift = false;
            currentDriftPoints += kPointsPerSecond * dt;
            currentDriftTime += dt;
            // Each scoring frame restarts the pause, so with the default 3 seconds a drift resumed
            // after 2 continues with its points and multiplier.
            driftSuccessCounter = 0;
            CountDriftMultiplier();
        }
    } else if (driftSuccessCounter >= driftSuccessTime) {
        // The counter stays at its limit until the next scoring frame, so this flag stops the same
        // drift from being banked every frame.
        if (!countedLastDrift) {
            countedLastDrift = true;
            SuccessfulDrift();
        }
    } else {
        driftSuccessCounter += dt;
    }
    if (s->finishedRace) BankFinalDrift();
}

void DriftPointController::BankFinalDrift() {
    // An empty call returns before the flag is set, so it does not use up the single final
    // banking.
    if (currentDriftPoints <= 0 || countedFinalDrift) return;
    countedFinalDrift = true;
    SuccessfulDrift();
}

void DriftPointController::CountDriftMultiplier() {
    // With a rate of 5 the multiplier becomes 2 just after 5 seconds and 3 just after 10. A call
    // adds at most one step, so a long frame catches up over the following calls.
    if (driftMultiplier < maxMultiply && currentDriftTime > lastMultiply) {
        driftMultiplier += 1;
        lastMultiply += multiplyRate;
    }
    bestMultiplier = std::max(bestMultiplier, driftMultiplier);
}

void DriftPointController::Show(const std::string& text, rl::Color c) {
    // Without a race UI the message is dropped and scoring goes on.
    if (RaceUI* ui = RaceUI::instance) ui->ShowDriftRaceInfo(text, c);
}

void DriftPointController::ResetDrift() {
    currentDriftPoints = 0;
    currentDriftTime = 0;
    driftMultiplier = 1;
    lastMultiply = multiplyRate;
}

void DriftPointController::SuccessfulDrift() {
    // After a failed drift countedLastDrift is still false, so the next pause calls this with zero
    // points, and no message appears.
    if (currentDriftPoints <= 0) return;
    longestDrift = std::max(longestDrift, currentDriftTime);
    const float score = currentDriftPoints * float(driftMultiplier);
    bestDrift = std::max(bestDrift, score);
    Show("+ " + rl::NumberFormat::Format(score, "N0"), rl::Color::Green());
    // The total takes whole points only: 1234.7 points at multiplier 3 add 3702, while bestDrift
    // compares 3704.1. The reset must follow, as it clears both factors.
    totalDriftPoints += float(driftMultiplier) * std::trunc(currentDriftPoints);
    ResetDrift();
}

void DriftPointController::FailedDrift() {
    Show("Drift Failed!", rl::Color::Red());
    ResetDrift();
}

void DriftPointController::OnCollisionEnter(const rl::Collision& c) {
    const float now = float(GetTime().Now());
    if (now <= lastcrash) return;
    // Holds the end of the quiet time, not the moment of impact: a hit at 12 seconds stores 13. An
    // impact of any strength starts it, and only a hard one during a drift fails the drift.
    lastcrash = now + kImpactQuietTime;
    if (currentDriftTime > 0 && c.relativeVelocity.Magnitude() >= kHardImpactSpeed) FailedDrift();
}

}  // namespace Pelotan
