#pragma once

namespace Pelotan {

// What a framework vehicle controller tells a drift scorer on its bike.
class DriftSignal {
public:
    virtual ~DriftSignal() = default;
    virtual void SetDrifting(bool drifting) = 0;
};

}  // namespace Pelotan
