#pragma once

namespace Pelotan {

// A wheel's surface-effects component as a framework vehicle controller drives it: whether the
// tyre should leave effects now, and the one-time wheel set-up.
class WheelEmitter {
public:
    virtual ~WheelEmitter() = default;
    virtual void SetShouldEmit(bool emit) = 0;
    virtual void SetupWheelCollider(float mass, float spring, float damper) = 0;
};

}  // namespace Pelotan
