#pragma once

namespace Pelotan {

// What a vehicle controller of the racing framework tells the rider's inverse kinematics: its
// steering input and whether it drives a motorbike (a car controller otherwise).
class SteeringSource {
public:
    virtual ~SteeringSource() = default;
    virtual float SteerInput() const = 0;
    virtual bool IsMotorbike() const = 0;
};

}  // namespace Pelotan
