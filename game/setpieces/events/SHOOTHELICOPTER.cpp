/*
 * Polls eight request flags on the player's hub, found through the PlayerHub function shared with
 * the airliner launcher, and creates the matching template for each raised one. Two parallel
 * arrays pair flag and template by index, so one loop serves them all.
 */
#include "game/setpieces/events/SHOOTHELICOPTER.h"

#include "engine/core/World.h"
#include "game/setpieces/events/SHOOTA350.h"
#include "game/vehicle/controlHub.h"

namespace Pelotan {

void SHOOTHELICOPTER::Describe(rl::FieldTable<SHOOTHELICOPTER>& f) {
    f.Add("shootHelicopter1", &SHOOTHELICOPTER::shootHelicopter1)
        .Add("shootHelicopter2", &SHOOTHELICOPTER::shootHelicopter2)
        .Add("shootHelicopter3", &SHOOTHELICOPTER::shootHelicopter3)
        .Add("shootHelicopter4", &SHOOTHELICOPTER::shootHelicopter4)
        .Add("shootHelicopter5", &SHOOTHELICOPTER::shootHelicopter5)
        .Add("shootHelicopter6", &SHOOTHELICOPTER::shootHelicopter6)
        .Add("shootHelicopter7", &SHOOTHELICOPTER::shootHelicopter7)
        .Add("shootHelicopter8", &SHOOTHELICOPTER::shootHelicopter8)
        .Add("myVehicle", &SHOOTHELICOPTER::myVehicle);
}

void SHOOTHELICOPTER::OnUpdate() {
    myVehicle = PlayerHub(GetWorld(), myVehicle.Get());
    controlHub* hub = myVehicle.Get();
    if (!hub) return;
    // These are pointers so that lowering a flag writes to the hub itself, and they are gathered
    // anew each update because the hub may have changed.
    bool* flags[] = {&hub->xuatHelicopter1, &hub->xuatHelicopter2, &hub->xuatHelicopter3, &hub->xuatHelicopter4,
                     &hub->xuatHelicopter5, &hub->xuatHelicopter6, &hub->xuatHelicopter7, &hub->xuatHelicopter8};
    // The order must match flags: index 2 pairs xuatHelicopter3 with shootHelicopter3. Another
    // helicopter needs an entry in both arrays and a higher loop bound.
    rl::Ref<rl::SceneObject>* templates[] = {&shootHelicopter1, &shootHelicopter2, &shootHelicopter3, &shootHelicopter4,
                                             &shootHelicopter5, &shootHelicopter6, &shootHelicopter7, &shootHelicopter8};
    const rl::Transform& t = GetTransform();
    for (int k = 0; k < 8; ++k) {
        // Flags raised together are all served in the same update, at the same spot.
        if (!*flags[k]) continue;
        // An unset template creates nothing, yet its flag is lowered too, so the request is not
        // tried again next frame.
        if (rl::SceneObject* proto = templates[k]->Get()) GetWorld().Instantiate(*proto, t.Position(), t.Rotation());
        *flags[k] = false;
    }
}

}  // namespace Pelotan
