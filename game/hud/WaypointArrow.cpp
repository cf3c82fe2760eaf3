/*
 * Points an arrow at the current node of the route held by the Statistics on the same object. The
 * first frame finds that component and, if none was assigned, the arrow; each update hides the
 * arrow or turns it part of the way.
 */
#include "game/hud/WaypointArrow.h"

#include "engine/core/World.h"
#include "game/race/RaceManager.h"
#include "game/race/Statistics.h"

namespace Pelotan {

void WaypointArrow::Describe(rl::FieldTable<WaypointArrow>& f) {
    f.Add("waypointArrow", &WaypointArrow::waypointArrow).Add("rotateSpeed", &WaypointArrow::rotateSpeed).Add("show", &WaypointArrow::show);
}

void WaypointArrow::OnFirstFrame() {
    _stats.Reset(GetComponent<Statistics>());
    if (!waypointArrow) waypointArrow.Reset(GetWorld().FindByName("WaypointArrow"));
}

void WaypointArrow::OnUpdate() {
    rl::SceneObject* arrow = waypointArrow.Get();
    Statistics* stats = _stats.Get();
    if (!arrow || !stats || stats->path.empty()) return;
    const RaceManager* race = RaceManager::instance;
    const int node = stats->currentNodeNumber;
    // An index outside the route gives no node, which hides the arrow below instead of reading
    // past the end.
    rl::SceneObject* next = node >= 0 && node < int(stats->path.size()) ? stats->path[size_t(node)].Get() : nullptr;
    if (!show || !race || !race->raceStarted || race->raceCompleted || !next) {
        arrow->SetActive(false);
        return;
    }
    arrow->SetActive(true);
    rl::Transform& t = arrow->transform;
    const rl::Vector3 towards = next->transform.Position() - t.Position();
    // An arrow practically on the node has no direction to look in, so it keeps its rotation.
    if (towards.SqrMagnitude() < 1e-8f) return;
    const rl::Quaternion wanted = rl::Quaternion::LookRotation(towards);
    // With rotateSpeed 2 and a frame of 0.02 s the arrow covers 0.04 of the remaining turn, so it
    // slows as it nears the direction. Only the yaw is kept next, which holds it level.
    const rl::Quaternion turned = rl::Quaternion::Slerp(t.Rotation(), wanted, rotateSpeed * GetTime().DeltaTime());
    t.SetRotation(rl::Quaternion::Euler(0, turned.EulerAngles().y, 0));
}

}  // namespace Pelotan
