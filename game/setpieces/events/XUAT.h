#pragma once
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace Pelotan {

class controlHub;

// The set-piece relay on a bike: sits on a small trigger volume of its own and, when that volume
// leaves a tagged zone, raises the matching one-shot flag on the bike's hub (airliners,
// helicopters, road blocks, the replay banner). Entering a zone does nothing.
class XUAT : public rl::Component {
    RL_COMPONENT(XUAT)
public:
    rl::Ref<controlHub> myVehicle;

    static void Describe(rl::FieldTable<XUAT>& f);

    void OnFirstFrame() override;
    void OnTriggerExit(rl::Collider& other) override;

    // Raises the flag of a zone tag on hub; false when the tag names no flag.
    static bool Raise(controlHub& hub, const std::string& tag);
};

}  // namespace Pelotan
