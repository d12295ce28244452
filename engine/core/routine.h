// Staged routines: C++20 coroutines that wait for the next frame, the end of
// the frame, some seconds of game or real time, a condition, or another
// routine. A routine is started on a component (Component::StartRoutine) and
// stops with it: when the component is disabled, its object deactivated, or
// either destroyed.
//
//   engine::Routine Blink() {
//       while (true) { Flip(); co_await engine::Seconds(0.5f); }
//   }
#pragma once
#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

enum class WaitKind { None, NextFrame, EndOfFrame, Seconds, RealSeconds, Until };

struct RoutineRunner;

class Routine {
public:
    struct promise_type {
        RoutineRunner* runner = nullptr;
        std::coroutine_handle<> continuation;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    Handle handle() const { return handle_; }
    Handle Release() { return std::exchange(handle_, {}); }

    // Awaiting a routine runs it as a child: the parent resumes when it ends.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> parent) noexcept;
    void await_resume() const noexcept {}

private:
    Handle handle_;
};

// What a suspended routine waits for, filled by the awaiters below.
struct Wait {
    WaitKind kind = WaitKind::None;
    double until = 0;  // game or real time to reach
    long frame = 0;    // frame in which the wait began
    std::function<bool()> condition;
};

struct RoutineRunner {
    unsigned long long id = 0;  // what a RoutineHandle names
    Routine root;
    std::coroutine_handle<> resumePoint;
    Wait wait;
    bool done = false;
    bool stopped = false;
    bool running = false;
};

// Names one started routine, so its owner can stop it alone; none (0) when
// the start was refused.
struct RoutineHandle {
    unsigned long long id = 0;
    explicit operator bool() const { return id != 0; }
};

namespace detail {
void Suspend(std::coroutine_handle<Routine::promise_type> h, Wait wait);
}

struct WaitAwaiter {
    Wait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) { detail::Suspend(h, std::move(wait)); }
    void await_resume() const noexcept {}
};

WaitAwaiter NextFrame();
WaitAwaiter EndOfFrame();
WaitAwaiter Seconds(double seconds);      // game time (scaled)
WaitAwaiter RealSeconds(double seconds);  // real time (unscaled)
WaitAwaiter Until(std::function<bool()> condition);

}  // namespace engine
