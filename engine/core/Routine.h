#pragma once
#include <coroutine>
#include <cstdint>
#include <functional>
#include <type_traits>

#include "engine/core/Handle.h"

namespace rl {

class Component;
struct RoutineRecord;

// A timed routine: a coroutine member function of a component.
//   Routine Countdown(float delay) { co_await WaitSeconds(delay); ... }
// Calling it runs the body at once up to the first wait. It ends when it returns, when it is stopped,
// or when its owner is destroyed or its object deactivated.
class Routine {
public:
    struct promise_type {
        template <class Owner, class... A>
            requires std::is_base_of_v<Component, std::remove_cvref_t<Owner>>
        promise_type(Owner& owner, A&&...) : record(Register(static_cast<Component&>(owner))) {}

        Routine get_return_object();
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept;
        void return_void() noexcept {}
        void unhandled_exception() noexcept;

        RoutineRecord* record;

    private:
        static RoutineRecord* Register(Component& owner);
    };

    Routine() = default;
    uint64_t Id() const { return id_; }

private:
    explicit Routine(uint64_t id) : id_(id) {}
    uint64_t id_ = 0;
};

using RoutineHandle = std::coroutine_handle<Routine::promise_type>;

// Waits in scaled game time (frozen while the time scale is 0). A wait of 0 resumes next frame.
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(RoutineHandle h) const;
    void await_resume() const noexcept {}
};

// Waits in real time, independent of the time scale.
struct WaitSecondsUnscaled {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(RoutineHandle h) const;
    void await_resume() const noexcept {}
};

// Resumes in the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(RoutineHandle h) const;
    void await_resume() const noexcept {}
};

// Resumes in the first frame in which the condition holds (checked once per frame).
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const { return condition(); }
    void await_suspend(RoutineHandle h) const;
    void await_resume() const noexcept {}
};

}  // namespace rl
