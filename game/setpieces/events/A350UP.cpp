/*
 * Ticks the clock, moves forward every frame, then applies each stage that is due: climb, gear
 * removal, model removal. The stages are separate tests, so several can act in one frame.
 */
#include "game/setpieces/events/A350UP.h"

#include "engine/core/World.h"

namespace Pelotan {

void A350UP::Describe(rl::FieldTable<A350UP>& f) {
    f.Add("angle", &A350UP::angle)
        .Add("speed", &A350UP::speed)
        .Add("high", &A350UP::high)
        .Add("wheele", &A350UP::wheele)
        .Add("a350", &A350UP::a350)
        .Add("timedestroywheel", &A350UP::timedestroywheel)
        .Add("timedestroyavion", &A350UP::timedestroyavion)
        .Add("timetakeoff", &A350UP::timetakeoff);
}

void A350UP::OnUpdate() {
    clock_.Tick(GetTime().Now());
    const float dt = GetTime().DeltaTime();
    rl::Transform& t = GetTransform();
    t.SetPosition(t.Position() + t.Forward() * (speed * dt));
    if (clock_.From(timetakeoff)) {
        rl::Vector3 e = t.LocalEulerAngles();
        // The pitch is set, not added, so the nose jumps to angle and is held there.
        t.SetLocalEulerAngles({angle, e.y, e.z});
        // The climb comes on top of the forward step: with speed 80, high 10 and a frame of 0.02 s
        // the object moves 1.6 forward and 0.2 along its up axis.
        t.SetPosition(t.Position() + t.Up() * (high * dt));
    }
    if (clock_.From(timedestroywheel))
        if (rl::SceneObject* gear = wheele.Get(); gear && !gear->IsMarkedForDestroy()) GetWorld().Destroy(gear);
    if (clock_.From(timedestroyavion))
        if (rl::SceneObject* model = a350.Get(); model && !model->IsMarkedForDestroy()) GetWorld().Destroy(model);
}

}  // namespace Pelotan
