#pragma once
#include "engine/core/Component.h"

namespace Pelotan {

// The bike's control record: every driver writes the controls, the bike physics writes the outputs, and
// set pieces use the one-shot flags as a message board. No behaviour of its own.
class controlHub : public rl::Component {
    RL_COMPONENT(controlHub)
public:
    float Vertical = 0;
    float gas = 0;
    float thang = 0;  // brake
    float Horizontal = 0;
    float VerticalMassShift = 0;
    float HorizontalMassShift = 0;
    bool ESPMode = false;
    bool rearBrakeOn = false;
    bool restartBike = false;
    bool fullRestartBike = false;
    bool reverse = false;
    bool bocduoi = false;  // stoppie request
    bool bocdau = false;   // wheelie request
    float topSpeed = 400;
    float currentSpeed = 0;  // km/h, one decimal
    int currentGear = 0;
    bool respawn = false;
    bool crashed = false;
    float EngineRPM = 0;
    float MaxEngineRPM = 0;
    float MinEngineRPM = 0;
    bool antiBocDau = false;
    bool antiBocDuoi = false;
    bool xuatA350up = false;
    bool xuatA350down = false;
    bool xuatHelicopter1 = false;
    bool xuatHelicopter2 = false;
    bool xuatHelicopter3 = false;
    bool xuatHelicopter4 = false;
    bool xuatHelicopter5 = false;
    bool xuatHelicopter6 = false;
    bool xuatHelicopter7 = false;
    bool xuatHelicopter8 = false;
    bool closedRoad = false;
    bool openRoad = false;
    bool admob = false;

    static void Describe(rl::FieldTable<controlHub>& f);
};

}  // namespace Pelotan
