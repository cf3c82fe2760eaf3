/*
 * Moves the object along its forward axis by speed times frame time, with Direction() as the sign,
 * and destroys the train model once its delay has passed.
 */
#include "game/setpieces/events/TRAIN.h"

#include "engine/core/World.h"

namespace Pelotan {

void TRAIN::Describe(rl::FieldTable<TRAIN>& f) {
    f.Add("speed", &TRAIN::speed).Add("train", &TRAIN::train).Add("timededestroytrain", &TRAIN::timededestroytrain);
}

void TRAIN::OnUpdate() {
    clock_.Tick(GetTime().Now());
    rl::Transform& t = GetTransform();
    t.SetPosition(t.Position() + t.Forward() * (Direction() * speed * GetTime().DeltaTime()));
    // From() stays true in later frames, hence the check for a model already marked.
    if (clock_.From(timededestroytrain))
        if (rl::SceneObject* model = train.Get(); model && !model->IsMarkedForDestroy()) GetWorld().Destroy(model);
}

}  // namespace Pelotan
