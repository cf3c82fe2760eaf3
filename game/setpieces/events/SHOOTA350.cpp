/*
 * Each update refreshes the player's hub through PlayerHub, then turns a raised airliner flag into
 * one new object. The flags are one-shot requests that the hub holds until they are served here.
 */
#include "game/setpieces/events/SHOOTA350.h"

#include "engine/core/World.h"
#include "game/vehicle/controlHub.h"

namespace Pelotan {

void SHOOTA350::Describe(rl::FieldTable<SHOOTA350>& f) {
    f.Add("shootA350up", &SHOOTA350::shootA350up).Add("shootA350down", &SHOOTA350::shootA350down).Add("myVehicle", &SHOOTA350::myVehicle);
}

controlHub* PlayerHub(rl::World& world, controlHub* known) {
    // A known hub that is inactive, retagged or destroyed fails this test, so a change of the
    // player's vehicle is picked up on the next call.
    if (known && known->Object().ActiveInHierarchy() && known->Object().CompareTag("Player") && !known->IsDestroyed()) return known;
    rl::SceneObject* player = world.FindWithTag("Player");
    return player ? player->GetComponent<controlHub>() : nullptr;
}

void SHOOTA350::OnUpdate() {
    myVehicle = PlayerHub(GetWorld(), myVehicle.Get());
    controlHub* hub = myVehicle.Get();
    if (!hub) return;
    const rl::Transform& t = GetTransform();
    if (hub->xuatA350up) {
        if (rl::SceneObject* proto = shootA350up.Get()) GetWorld().Instantiate(*proto, t.Position(), t.Rotation());
        // Lowered even if no template is set; otherwise the request would stay pending.
        hub->xuatA350up = false;
    }
    if (hub->xuatA350down) {
        if (rl::SceneObject* proto = shootA350down.Get()) GetWorld().Instantiate(*proto, t.Position(), t.Rotation());
        hub->xuatA350down = false;
    }
}

}  // namespace Pelotan
