/*
 * Shows the time gap between the player and the best lap of a time trial. Each update fetches that
 * lap and the circuit through the player's components, rebuilds the gap table if the lap is a new
 * one, turns the bike's position into a distance along the route and looks up the gap for the
 * current lap time. If something needed is missing, Clear removes the text and the gap flag.
 */
#include "game/hud/GhostGapUI.h"

#include <cmath>

#include "engine/core/NumberFormat.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "game/hud/RaceUI.h"
#include "game/race/ProgressTracker.h"
#include "game/race/RaceManager.h"
#include "game/race/Statistics.h"
#include "game/race/WaypointCircuit.h"
#include "game/replay/GhostVehicle.h"

namespace Pelotan {

void GhostGapUI::Describe(rl::FieldTable<GhostGapUI>& f) {
    f.Add("aheadColor", &GhostGapUI::aheadColor).Add("behindColor", &GhostGapUI::behindColor);
}

std::string GhostGapUI::GapText(float seconds) {
    // Rounded first, so a gap that shows as 0.00 never shows a minus sign.
    const float shown = std::round(seconds * 100) / 100;
    // For example, -1.234 reads "Ghost -1.23 s" and -0.004 reads "Ghost +0.00 s".
    return std::string("Ghost ") + (shown < 0 ? "-" : "+") + rl::NumberFormat::Format(std::fabs(shown), "F2") + " s";
}

void GhostGapUI::Clear() {
    hasGap_ = false;
    if (auto* text = GetComponent<rl::Text>(); text && !text->text.empty()) text->text.clear();
}

void GhostGapUI::OnUpdate() {
    RaceManager* race = RaceManager::instance;
    Statistics* player = RaceUI::instance ? RaceUI::instance->player.Get() : nullptr;
    if (!race || !player || race->_raceType != RaceType::TimeTrial || race->_raceState != RaceState::Racing) return Clear();
    auto* recorder = player->GetComponent<GhostVehicle>();
    auto* tracker = player->GetComponent<ProgressTracker>();
    WaypointCircuit* route = tracker ? tracker->circuit.Get() : nullptr;
    // The ghost always rides the best lap so far, which the recorder keeps.
    std::shared_ptr<StateTrack> best = recorder ? recorder->vehicleStateCache : nullptr;
    if (!best || !route) return Clear();

    // Laps are compared by address, so a track changed in place would not cause a rebuild.
    if (best.get() != builtFor_) {
        table_.Build(*best, *route);
        builtFor_ = best.get();
        lap_ = best;
        // The old distance was measured from the old table's origin; -1 makes the code below start
        // again from the new one.
        trackedLap_ = -1;
    }
    if (!table_.Ready()) return Clear();

    const rl::Vector3 position = player->GetTransform().Position();
    if (player->lap != trackedLap_) {
        // A new lap starts at the line, where the ghost's lap started too.
        trackedLap_ = player->lap;
        playerDistance_ = GhostGap::RouteDistanceNear(*route, position, table_.Origin()) - table_.Origin();
    } else {
        // The last known place is the starting point of the search. playerDistance_ is relative to
        // the origin, so the origin is added for the call and taken off again.
        playerDistance_ = GhostGap::RouteDistanceNear(*route, position, table_.Origin() + playerDistance_) - table_.Origin();
    }
    gap_ = table_.Gap(player->lapTimeCounter, playerDistance_);
    hasGap_ = true;
    if (auto* text = GetComponent<rl::Text>()) {
        text->text = GapText(gap_);
        // Zero or less counts as ahead, so an exact tie gets aheadColor.
        text->color = gap_ <= 0 ? aheadColor : behindColor;
    }
}

}  // namespace Pelotan
