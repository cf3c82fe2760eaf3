#pragma once
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace Pelotan {

// The time trial's flying start: the bike rolls up to the line and the clocks start as it crosses.
class TimeTrialConfig : public rl::Component {
    RL_COMPONENT(TimeTrialConfig)
public:
    bool runningRoutine = false;

    static void Describe(rl::FieldTable<TimeTrialConfig>& f);

    void OnFirstFrame() override;
    void OnTriggerEnter(rl::Collider& other) override;

private:
    rl::Routine StartTimeTrial();
};

}  // namespace Pelotan
