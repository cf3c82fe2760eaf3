#pragma once
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/setpieces/events/SetPieceClock.h"

namespace Pelotan {

// A helicopter flying its scripted path: the rotor turns every frame; from their delays the phases
// (forward, left turn, climbs, descent, right turn, second forward) act in that order in every
// frame and add up; the model goes at timeDestroyAvion. Headings and rolls are the object's local
// Euler y and z (0..360); heights its local y.
class HELICOPTER : public rl::Component {
    RL_COMPONENT(HELICOPTER)
public:
    float speedWing = 0;  // degrees per frame
    rl::Ref<rl::SceneObject> wing;
    rl::Ref<rl::SceneObject> helicopter;
    float timeDestroyAvion = 0;
    float timeForward = 0, helicopterSpeedForward = 0;
    float timeForward2 = 0, helicopterSpeedForward2 = 0;
    float timeUp = 0, up = 0, speedUp = 0;
    float timeUp2 = 0, up2 = 0, speedUp2 = 0;
    float timeDown = 0, down = 0, speedDown = 0;
    float timeTurnLeft = 0, angleTurnLeft = 0, speedTurnLeft = 0;
    float timeTurnRight = 0, angleTurnRight = 0, speedTurnRight = 0;
    float angleRight = 0, angleLeft = 0;  // target headings, set on the first frame

    static void Describe(rl::FieldTable<HELICOPTER>& f);

    void OnFirstFrame() override;
    void OnUpdate() override;

    // Whether the left turn to target goes on at heading y (0..360), and the right turn likewise.
    static bool LeftTurnGoesOn(float y, float target);
    static bool RightTurnGoesOn(float y, float target);

private:
    void Forward(float speed, float dt);
    void TurnLeft(float dt);
    void TurnRight(float dt);
    SetPieceClock clock_;
};

}  // namespace Pelotan
