#pragma once
#include "engine/core/Component.h"
#include "game/vehicle/Motorbike_Controller.h"
#include "game/vehicle/controlHub.h"

namespace Pelotan {

// Lets a framework-driven bike race like the others: the drivers, replay playback and the HUD talk
// to the control hub, so every frame the hub's pedals and steering become the controller's three
// inputs, and the controller's speed, gear and engine speed go back into the hub.
class MotorbikeHubLink : public rl::Component {
    RL_COMPONENT(MotorbikeHubLink)
public:
    rl::Ref<controlHub> hub;
    rl::Ref<Motorbike_Controller> controller;
    // The engine speed the hub reports at the top of a gear band (the gauges' scale).
    float maxEngineRPM = 10000;

    static void Describe(rl::FieldTable<MotorbikeHubLink>& f);

    void OnEnable() override;
    void OnUpdate() override;
    // Hub controls -> controller inputs; controller state -> hub outputs.
    void Feed(const controlHub& from, Motorbike_Controller& to) const;
    void Report(const Motorbike_Controller& from, controlHub& to) const;

private:
    bool warned_ = false;
};

}  // namespace Pelotan
