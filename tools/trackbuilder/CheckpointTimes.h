#pragma once
#include <vector>

#include "engine/core/Field.h"
#include "tools/trackbuilder/CentreLine.h"

namespace trackbuilder {

// How fast a good rider gets round: the computer rider's pace (top speed, the sideways grip that
// sets corner speeds, acceleration and braking) and the share of it a good rider holds.
struct RiderPace {
    float topSpeed = 60;   // m/s
    float cornering = 9;   // m/s², sideways
    float accelerate = 5;  // m/s²
    float brake = 8;       // m/s²
    float share = 0.9f;    // of the computer rider's speed everywhere

    // Missing values keep their defaults.
    static RiderPace FromJson(const rl::Json& j);
};

// The clock of a Checkpoints race: what it starts at and what each time checkpoint adds, so that
// a rider at the pace reaches every checkpoint, and the line, with little to spare.
struct CheckpointTimes {
    float start = 0;           // s, from a standing start on the rearmost grid slot to the first checkpoint
    std::vector<float> added;  // s, per checkpoint in lap order: the ride on to the next one (the last:
                               // over the line and on to the first of the next lap)
    float lap = 0;             // s, a flying lap at the pace

    // checkpoints: lap fractions in lap order; grid: lap distance of the rearmost slot (negative,
    // behind the line). Times are rounded up to whole seconds.
    static CheckpointTimes For(const CentreLine& line, const std::vector<float>& checkpoints, float grid,
                               const RiderPace& pace);
};

}  // namespace trackbuilder
