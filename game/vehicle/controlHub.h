#pragma once
#include "engine/core/Component.h"

namespace Pelotan {

// Throttle and brake scale of the bike physics: a full pedal reaches the hub as gas 1 / kPedalScale
// and brake (thang) kPedalScale. Every driver scales by this one value.
inline constexpr float kPedalScale = 1.112f;

// The bike's control record: every driver writes the controls, the bike physics writes the outputs, and
// set pieces use the one-shot flags as a message board. No behaviour of its own. The field names are
// kept as stored in templates and scenes; each note says who writes (W) and reads (R) it, and its range.
// A one-shot flag is raised by its writer and lowered by its one reader once acted on.
class controlHub : public rl::Component {
    RL_COMPONENT(controlHub)
public:
    float Vertical = 0;             // W touch controls. R rider, orbit camera. -1..1 throttle minus brake; the physics ignores it
    float gas = 0;                  // W PlayerControl, OpponentControl, playback. R BikeController, rider, recording. 0..1/kPedalScale (0.9 in a wheelie)
    float thang = 0;                // brake. W as gas. R BikeController, brake lights, rider, recording. 0..kPedalScale
    float Horizontal = 0;           // steer. W drivers, touch controls. R BikeController, rider, recording. -1 left..1 right
    float VerticalMassShift = 0;    // W touch controls. R BikeController, rider. -1 back..1 forward
    float HorizontalMassShift = 0;  // W touch controls. R BikeController, rider. -1 left..1 right
    bool ESPMode = false;           // W a touch button. R nothing (kept for the layout)
    bool rearBrakeOn = false;       // W touch controls while held. R nothing
    bool restartBike = false;       // pulse. W BikeController's restart routine, touch controls. R BikeController, engine sound, rider
    bool fullRestartBike = false;   // W touch controls. R nothing
    bool reverse = false;           // W drivers, touch controls. R BikeController
    bool bocduoi = false;           // stoppie request. W drivers, playback. R BikeController, OpponentControl, recording
    bool bocdau = false;            // wheelie request. W drivers, playback. R BikeController, OpponentControl, recording
    float topSpeed = 400;           // W the template only. R OpponentControl. km/h
    float currentSpeed = 0;         // W BikeController each step. R drivers, Statistics, gauges, rider. km/h, one decimal, >= 0
    int currentGear = 0;            // W BikeController. R gauges. 1..gear count (0 before the first step)
    bool respawn = false;           // pulse. W BikeController's restart routine, water and tunnel zones. R PlayerControl, OpponentControl
    bool crashed = false;           // W rider (thrown off), BikeController (cleared on restart). R rider
    float EngineRPM = 0;            // W BikeController. R gauges, danger lights. rpm before the redline hold (< 0 rolling back)
    float MaxEngineRPM = 0;         // W BikeController on its first frame. R gauges. rpm
    float MinEngineRPM = 0;         // W the template only. R gauges. rpm, low end of the gauge
    bool antiBocDau = false;        // anti-wheelie aid. W riding aids from the stored settings. R BikeController
    bool antiBocDuoi = false;       // anti-stoppie aid. W riding aids. R BikeController
    bool xuatA350up = false;        // one-shot "launch the climbing airliner". W set-piece relay ("A350up" zone). R airliner set piece
    bool xuatA350down = false;      // one-shot "launch the landing airliner". W relay ("A350down"). R airliner set piece
    bool xuatHelicopter1 = false;   // one-shot "release helicopter N" (1..8). W relay ("HELICOPTER-N"). R helicopter set piece
    bool xuatHelicopter2 = false;
    bool xuatHelicopter3 = false;
    bool xuatHelicopter4 = false;
    bool xuatHelicopter5 = false;
    bool xuatHelicopter6 = false;
    bool xuatHelicopter7 = false;
    bool xuatHelicopter8 = false;
    bool closedRoad = false;        // one-shot "show the road blocks". W relay ("CLOSEDROAD"). R road-block controller
    bool openRoad = false;          // one-shot "hide the road blocks". W relay ("OPENROAD"). R road-block controller
    bool admob = false;             // one-shot "ask for a banner". W relay ("ADMOB"). R advertising glue

    static void Describe(rl::FieldTable<controlHub>& f);
};

}  // namespace Pelotan
