#pragma once
#include "engine/core/Component.h"

namespace Pelotan {

// A tunnel's own echo: the reverb zone on `audio` is on while something tagged "Tunel" is inside.
class ReverseZone : public rl::Component {
    RL_COMPONENT(ReverseZone)
public:
    rl::Ref<rl::SceneObject> audio;

    static void Describe(rl::FieldTable<ReverseZone>& f);
    void OnTriggerEnter(rl::Collider& other) override;
    void OnTriggerStay(rl::Collider& other) override;
    void OnTriggerExit(rl::Collider& other) override;
};

}  // namespace Pelotan
