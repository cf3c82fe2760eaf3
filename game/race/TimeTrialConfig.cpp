#include "game/race/TimeTrialConfig.h"

namespace Pelotan {

void TimeTrialConfig::Describe(rl::FieldTable<TimeTrialConfig>& f) { f.Add("runningRoutine", &TimeTrialConfig::runningRoutine); }

void TimeTrialConfig::OnFirstFrame() {}
void TimeTrialConfig::OnTriggerEnter(rl::Collider&) {}
rl::Routine TimeTrialConfig::StartTimeTrial() { co_return; }

}  // namespace Pelotan
