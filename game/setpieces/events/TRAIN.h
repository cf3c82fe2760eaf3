#pragma once
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/setpieces/events/SetPieceClock.h"

namespace Pelotan {

// A train crossing the scenery from the moment it exists: moves along its own forward axis at
// speed; the train model goes at timededestroytrain.
class TRAIN : public rl::Component {
    RL_COMPONENT(TRAIN)
public:
    float speed = 0;
    rl::Ref<rl::SceneObject> train;
    float timededestroytrain = 0;

    static void Describe(rl::FieldTable<TRAIN>& f);

    void OnUpdate() override;

protected:
    // +1 along the forward axis, -1 against it.
    virtual float Direction() const { return 1; }

private:
    SetPieceClock clock_;
};

}  // namespace Pelotan
