#pragma once
#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

namespace Pelotan {

// Turns its object about a local axis at a steady rate: a set piece's tail rotor, the wheels of a
// train. Game time, so a pause stops it and every frame rate turns it alike.
class Spinner : public rl::Component {
    RL_COMPONENT(Spinner)
public:
    rl::Vector3 axis{1, 0, 0};
    float degreesPerSecond = 0;

    static void Describe(rl::FieldTable<Spinner>& f);

    void OnUpdate() override;
};

}  // namespace Pelotan
