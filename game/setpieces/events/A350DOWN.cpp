/*
 * Sets the pitch and hides the gear once, then moves the object forward every frame. The clock is
 * ticked before it is asked whether the gear or the removal of the model is due.
 */
#include "game/setpieces/events/A350DOWN.h"

#include "engine/core/World.h"

namespace Pelotan {

void A350DOWN::Describe(rl::FieldTable<A350DOWN>& f) {
    f.Add("angle", &A350DOWN::angle)
        .Add("speed", &A350DOWN::speed)
        .Add("high", &A350DOWN::high)
        .Add("wheele", &A350DOWN::wheele)
        .Add("a350", &A350DOWN::a350)
        .Add("timedestroywheel", &A350DOWN::timedestroywheel)
        .Add("timedestroyavion", &A350DOWN::timedestroyavion);
}

void A350DOWN::OnFirstFrame() {
    if (rl::SceneObject* gear = wheele.Get()) gear->SetActive(false);
    rl::Transform& t = GetTransform();
    rl::Vector3 e = t.LocalEulerAngles();
    // Replaces the pitch alone; heading and roll stay as placed.
    t.SetLocalEulerAngles({angle, e.y, e.z});
}

void A350DOWN::OnUpdate() {
    clock_.Tick(GetTime().Now());
    rl::Transform& t = GetTransform();
    // Forward is read after the pitch was set, so angle also gives the slope of the flight path.
    t.SetPosition(t.Position() + t.Forward() * (speed * GetTime().DeltaTime()));
    if (clock_.From(timedestroywheel) && !gearShown_) {
        // Shown once: the gear stays down from then on.
        if (rl::SceneObject* gear = wheele.Get()) gear->SetActive(true);
        gearShown_ = true;
    }
    // This is tested every frame, so the mark check keeps a model already on its way out from
    // being destroyed again.
    if (clock_.From(timedestroyavion))
        if (rl::SceneObject* model = a350.Get(); model && !model->IsMarkedForDestroy()) GetWorld().Destroy(model);
}

}  // namespace Pelotan
