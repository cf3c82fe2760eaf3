/*
 * Forwards a component's timing and scheduling calls to its world, which does the work. They reach
 * the world through the owning object, so the component must be attached first.
 */
#include "engine/core/Component.h"

#include "engine/core/World.h"

namespace rl {

const Time& Component::GetTime() const { return GetWorld().time; }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (object_) ++GetWorld().startChanges_;
    // Before creation, after destruction or under an inactive object only the flag changes and
    // neither world call is made.
    if (!created_ || destroyed_ || !object_->ActiveInHierarchy()) return;
    if (enabled) GetWorld().CallEnable(*this);
    else GetWorld().CallDisable(*this);
}

void Component::StopRoutine(uint64_t routineId) { GetWorld().StopRoutine(routineId); }
void Component::StopAllRoutines() { GetWorld().StopRoutinesOf(this); }

uint64_t Component::ScheduleRepeating(std::function<void()> fn, float delay, float interval) {
    return GetWorld().AddSchedule(*this, std::move(fn), delay, interval, true);
}

uint64_t Component::Invoke(std::function<void()> fn, float delay) {
    // The interval is 0 because the last argument, false, asks for a single call.
    return GetWorld().AddSchedule(*this, std::move(fn), delay, 0, false);
}

void Component::CancelSchedule(uint64_t id) { GetWorld().CancelSchedule(id); }
void Component::CancelAllSchedules() { GetWorld().CancelSchedulesOf(this); }

}  // namespace rl
