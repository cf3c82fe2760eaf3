/*
 * Pairs every field of the bike's control record with a text name in a field table, using pointers
 * to members, so no controlHub object is needed or touched here.
 */
#include "game/vehicle/controlHub.h"

namespace Pelotan {

// A field added to the class gets no entry until it is also added here. Starting values are not
// set here; they come from the member initialisers in the header.
void controlHub::Describe(rl::FieldTable<controlHub>& f) {
    // The compiler checks the member pointer but not the text beside it. Exchanging the texts
    // "bocduoi" and "bocdau", both bool, would still build, yet swap the stoppie and wheelie
    // requests. If a member is renamed, keep its text, since templates and scenes store that name.
    f.Add("Vertical", &controlHub::Vertical)
        .Add("gas", &controlHub::gas)
        .Add("thang", &controlHub::thang)
        .Add("Horizontal", &controlHub::Horizontal)
        .Add("VerticalMassShift", &controlHub::VerticalMassShift)
        .Add("HorizontalMassShift", &controlHub::HorizontalMassShift)
        .Add("ESPMode", &controlHub::ESPMode)
        .Add("rearBrakeOn", &controlHub::rearBrakeOn)
        .Add("restartBike", &controlHub::restartBike)
        .Add("fullRestartBike", &controlHub::fullRestartBike)
        .Add("reverse", &controlHub::reverse)
        .Add("bocduoi", &controlHub::bocduoi)
        .Add("bocdau", &controlHub::bocdau)
        .Add("topSpeed", &controlHub::topSpeed)
        .Add("currentSpeed", &controlHub::currentSpeed)
        .Add("currentGear", &controlHub::currentGear)
        .Add("respawn", &controlHub::respawn)
        .Add("crashed", &controlHub::crashed)
        .Add("EngineRPM", &controlHub::EngineRPM)
        .Add("MaxEngineRPM", &controlHub::MaxEngineRPM)
        .Add("MinEngineRPM", &controlHub::MinEngineRPM)
        .Add("antiBocDau", &controlHub::antiBocDau)
        .Add("antiBocDuoi", &controlHub::antiBocDuoi)
        .Add("xuatA350up", &controlHub::xuatA350up)
        .Add("xuatA350down", &controlHub::xuatA350down)
        .Add("xuatHelicopter1", &controlHub::xuatHelicopter1)
        .Add("xuatHelicopter2", &controlHub::xuatHelicopter2)
        .Add("xuatHelicopter3", &controlHub::xuatHelicopter3)
        .Add("xuatHelicopter4", &controlHub::xuatHelicopter4)
        .Add("xuatHelicopter5", &controlHub::xuatHelicopter5)
        .Add("xuatHelicopter6", &controlHub::xuatHelicopter6)
        .Add("xuatHelicopter7", &controlHub::xuatHelicopter7)
        .Add("xuatHelicopter8", &controlHub::xuatHelicopter8)
        .Add("closedRoad", &controlHub::closedRoad)
        .Add("openRoad", &controlHub::openRoad)
        .Add("admob", &controlHub::admob);
}

}  // namespace Pelotan
