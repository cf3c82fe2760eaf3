/*
 * Connects coroutine promises and waits to a RoutineRecord that the world supplies for the owning
 * component. The promise takes its record on construction and stores the coroutine handle there;
 * each wait then writes its kind, the frame it began in and, where needed, a wake time or
 * condition into that record.
 */
#include "engine/core/Routine.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace rl {

RoutineRecord* Routine::promise_type::Register(Component& owner) { return owner.GetWorld().NewRoutine(owner); }

Routine Routine::promise_type::get_return_object() {
    // Must happen before the body starts: initial_suspend does not suspend, so the first wait can
    // come before the caller gets its Routine.
    record->handle = RoutineHandle::from_promise(*this);
    return Routine(record->id);
}

// Suspending here keeps the coroutine frame alive after the body ends, so the handle in the record
// stays valid until it is destroyed.
std::suspend_always Routine::promise_type::final_suspend() noexcept {
    record->done = true;
    return {};
}

void Routine::promise_type::unhandled_exception() noexcept {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(Str("A timed routine failed: ", e.what()));
    } catch (...) {
        Log::Error("A timed routine failed");
    }
    record->done = true;
}

void WaitSeconds::await_suspend(RoutineHandle h) const {
    RoutineRecord* r = h.promise().record;
    const Time& t = r->world->time;
    r->waitFrame = t.frameCount;
    if (!(seconds > 0)) {  // zero, negative or NaN: the next frame
        r->wait = RoutineRecord::Wait::Frame;
    } else {
        r->wait = RoutineRecord::Wait::Scaled;
        // Now() gives the fixed clock inside a physics step. At 2.0, a wait of 0.1f wakes at 2.1.
        r->wakeTime = t.Now() + Time::Seconds(seconds);
    }
}

void WaitSecondsUnscaled::await_suspend(RoutineHandle h) const {
    RoutineRecord* r = h.promise().record;
    const Time& t = r->world->time;
    r->waitFrame = t.frameCount;
    if (!(seconds > 0)) {
        r->wait = RoutineRecord::Wait::Frame;
    } else {
        r->wait = RoutineRecord::Wait::Unscaled;
        r->wakeTime = t.unscaledTime + Time::Seconds(seconds);
    }
}

void NextFrame::await_suspend(RoutineHandle h) const {
    RoutineRecord* r = h.promise().record;
    r->wait = RoutineRecord::Wait::Frame;
    r->waitFrame = r->world->time.frameCount;
}

void WaitUntil::await_suspend(RoutineHandle h) const {
    RoutineRecord* r = h.promise().record;
    r->wait = RoutineRecord::Wait::Condition;
    r->condition = condition;
    r->waitFrame = r->world->time.frameCount;
}

}  // namespace rl
