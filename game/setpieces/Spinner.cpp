/*
 * Adds a small turn each frame, scaled by the frame time. Multiplying on the right applies it
 * about the object's own axis; a zero step leaves the transform alone.
 */
#include "game/setpieces/Spinner.h"

#include "engine/core/World.h"
#include "engine/math/Quaternion.h"

namespace Pelotan {

void Spinner::Describe(rl::FieldTable<Spinner>& f) {
    f.Add("axis", &Spinner::axis).Add("degreesPerSecond", &Spinner::degreesPerSecond);
}

void Spinner::OnUpdate() {
    const float step = degreesPerSecond * GetTime().DeltaTime();
    if (step == 0) return;
    rl::Transform& t = GetTransform();
    t.SetLocalRotation(t.LocalRotation() * rl::Quaternion::AngleAxis(step, axis));
}

}  // namespace Pelotan
