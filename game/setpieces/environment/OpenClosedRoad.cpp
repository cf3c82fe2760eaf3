/*
 * Each update looks up the player's hub and consumes its two road flags. A raised flag shows or
 * hides the blocks and is then lowered, so one request acts once.
 */
#include "game/setpieces/environment/OpenClosedRoad.h"

#include "engine/core/World.h"

namespace Pelotan {

void OpenClosedRoad::Describe(rl::FieldTable<OpenClosedRoad>& f) {
    f.Add("myVehicle", &OpenClosedRoad::myVehicle)
        .Add("blockObject1", &OpenClosedRoad::blockObject1)
        .Add("blockObject2", &OpenClosedRoad::blockObject2)
        .Add("blockObject3", &OpenClosedRoad::blockObject3)
        .Add("blockObject4", &OpenClosedRoad::blockObject4);
}

// Unset blocks are skipped, so a scene may use fewer than four.
void OpenClosedRoad::ShowBlocks(bool on) {
    for (auto* block : {&blockObject1, &blockObject2, &blockObject3, &blockObject4})
        if (rl::SceneObject* o = block->Get()) o->SetActive(on);
}

void OpenClosedRoad::OnUpdate() {
    rl::SceneObject* player = player_.Get(GetWorld());
    myVehicle = player ? player->GetComponent<controlHub>() : nullptr;
    controlHub* hub = myVehicle.Get();
    if (!hub) return;
    if (hub->closedRoad) {
        ShowBlocks(true);
        hub->closedRoad = false;
    }
    // Handled second, so if both flags are up in the same frame the blocks end up hidden.
    if (hub->openRoad) {
        ShowBlocks(false);
        hub->openRoad = false;
    }
}

}  // namespace Pelotan
