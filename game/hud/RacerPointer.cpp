/*
 * Keeps a marker above a racer at a height fixed once, following its horizontal position and
 * heading. With the racer at y 12 and height 25, the marker stays at y 37 over hills and jumps.
 */
#include "game/hud/RacerPointer.h"

#include "engine/core/SceneObject.h"

namespace Pelotan {

void RacerPointer::Describe(rl::FieldTable<RacerPointer>& f) {
    f.Add("target", &RacerPointer::target).Add("height", &RacerPointer::height).Add("wantedHeight", &RacerPointer::wantedHeight);
}

void RacerPointer::OnFirstFrame() {
    if (rl::SceneObject* racer = target.Get()) wantedHeight = racer->transform.Position().y + height;
}

void RacerPointer::OnUpdate() {
    rl::SceneObject* racer = target.Get();
    if (!racer) return;
    const rl::Vector3 p = racer->transform.Position();
    rl::Quaternion q = racer->transform.Rotation();
    // Dropping x and z leaves only the turn about the vertical axis; the rest is no longer of unit
    // length, hence Normalized.
    q.x = 0;
    q.z = 0;
    GetTransform().SetPositionAndRotation({p.x, wantedHeight, p.z}, q.Normalized());
}

}  // namespace Pelotan
