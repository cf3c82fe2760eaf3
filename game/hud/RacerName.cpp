/*
 * Places a name tag on an opponent once, then decides each frame whether it is seen. Initialize
 * sets the pose, parents the tag and looks up the statistics and the player; OnUpdate then tests
 * eligibility, refreshes the texts and switches the child objects. Without a player or a target
 * the update does nothing.
 */
#include "game/hud/RacerName.h"

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "game/hud/GaugeReadout.h"
#include "game/race/RaceManager.h"
#include "game/race/Statistics.h"

namespace Pelotan {

void RacerName::Describe(rl::FieldTable<RacerName>& f) {
    f.Add("displayMode", &RacerName::displayMode)
        .Add("target", &RacerName::target)
        .Add("target_stats", &RacerName::target_stats)
        .Add("racerPosition", &RacerName::racerPosition)
        .Add("racerName", &RacerName::racerName)
        .Add("racerDistance", &RacerName::racerDistance)
        .Add("positionOffset", &RacerName::positionOffset)
        .Add("visibleDistance", &RacerName::visibleDistance)
        .Add("player", &RacerName::player);
}

void RacerName::Initialize() {
    rl::SceneObject* opponent = target.Get();
    if (!opponent) return;
    rl::Transform& tag = GetTransform();
    // The offset is added along world axes, before the tag becomes a child of the opponent. Only
    // the yaw is taken from the opponent; the tag keeps its own pitch and roll.
    tag.SetPosition(opponent->transform.Position() + positionOffset);
    rl::Vector3 angles = tag.EulerAngles();
    angles.y = opponent->transform.EulerAngles().y;
    tag.SetRotation(rl::Quaternion::Euler(angles));
    tag.SetParent(&opponent->transform, true);
    target_stats.Reset(opponent->GetComponent<Statistics>());
    player.Reset(GetWorld().FindWithTag("Player"));
}

// Dereferences both handles unchecked, so callers must test them first, as Eligible and OnUpdate
// do.
float RacerName::GetDistanceFromPlayer() const {
    return (target->transform.Position() - player->transform.Position()).Magnitude();
}

bool RacerName::IsPlayerAhead() const { return player->transform.InverseTransformPoint(target->transform.Position()).z < 0; }

bool RacerName::InFrontOfView() const {
    // A tag at or behind the drawing camera's near plane would be drawn through the lens or mirrored
    // behind it; the race's main view decides.
    rl::Camera* view = rl::Camera::Main(GetWorld());
    if (!view) return true;
    return view->GetTransform().InverseTransformPoint(GetTransform().Position()).z > view->nearClipPlane;
}

bool RacerName::Eligible() const {
    if (!player || !target) return false;
    if (GetDistanceFromPlayer() > visibleDistance || IsPlayerAhead()) return false;
    // Rank 1 is the leader: a player ranked 3 sees only the tag of the opponent ranked 2. Missing
    // statistics on either side hide the tag in this mode.
    if (displayMode == DisplayMode::OnlyRankAhead) {
        Statistics* mine = player->GetComponent<Statistics>();
        if (!target_stats || !mine || target_stats->rank != mine->rank - 1) return false;
    }
    return InFrontOfView();
}

void RacerName::Display() {
    const Statistics* stats = target_stats.Get();
    if (racerPosition && stats) racerPosition->text = std::to_string(stats->rank);
    if (racerName && stats) racerName->text = stats->racerDetails.racerName;
    if (racerDistance) racerDistance->text = std::to_string(int(GetDistanceFromPlayer())) + "M";
}

void RacerName::ShowChildren(bool shown) {
    // The children are touched only on a change; the initial -1 matches neither 0 nor 1, so the
    // first call gets through.
    if (shown_ == int(shown)) return;
    shown_ = int(shown);
    for (rl::Transform* child : GetTransform().Children()) child->Object().SetActive(shown);
}

void RacerName::OnUpdate() {
    if (!player || !target || GaugeReadout::Unwatched(GetWorld())) return;
    const bool eligible = Eligible();
    if (eligible) Display();
    // The texts are refreshed for an eligible tag even outside the Racing state, but the children
    // stay hidden then.
    const bool racing = RaceManager::instance && RaceManager::instance->_raceState == RaceState::Racing;
    ShowChildren(racing && eligible);
}

}  // namespace Pelotan
