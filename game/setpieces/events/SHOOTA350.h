#pragma once
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace Pelotan {

class controlHub;

// Stands at the runway's end: each time the player's hub has the take-off or the landing flag
// raised, creates that airliner set piece here (own position and rotation) and lowers the flag.
class SHOOTA350 : public rl::Component {
    RL_COMPONENT(SHOOTA350)
public:
    rl::Ref<rl::SceneObject> shootA350up;    // a template
    rl::Ref<rl::SceneObject> shootA350down;  // a template
    rl::Ref<controlHub> myVehicle;

    static void Describe(rl::FieldTable<SHOOTA350>& f);

    void OnUpdate() override;
};

// The hub of the scene object tagged "Player", or nullptr. known: the hub found last time, kept while
// its object is still the active "Player" (a search of every object each frame costs more than all
// the set pieces together).
controlHub* PlayerHub(rl::World& world, controlHub* known);

}  // namespace Pelotan
