#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "game/replay/GhostGap.h"

namespace Pelotan {

class StateTrack;

// On a text of the race panel: in a time trial, the player's live time gap to the ghost at the same
// distance along the route ("Ghost +1.25 s" behind, "Ghost -0.40 s" ahead). Empty while there is no
// ghost lap to compare with.
class GhostGapUI : public rl::Component {
    RL_COMPONENT(GhostGapUI)
public:
    rl::Color aheadColor{0.35f, 1.0f, 0.45f, 1};
    rl::Color behindColor{1.0f, 0.45f, 0.35f, 1};

    static void Describe(rl::FieldTable<GhostGapUI>& f);

    void OnUpdate() override;

    // The text for a gap in seconds (positive: behind the ghost).
    static std::string GapText(float seconds);
    // The last gap shown (seconds; meaningful while HasGap()).
    float CurrentGap() const { return gap_; }
    bool HasGap() const { return hasGap_; }

private:
    void Clear();

    GhostGap table_;
    const StateTrack* builtFor_ = nullptr;
    std::shared_ptr<StateTrack> lap_;  // kept so builtFor_ cannot be reused by another recording
    int trackedLap_ = -1;
    float playerDistance_ = 0;  // metres past the ghost's lap start
    float gap_ = 0;
    bool hasGap_ = false;
};

}  // namespace Pelotan
