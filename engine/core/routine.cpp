/*
 * Links coroutines into a chain that shares one RoutineRunner. Awaiting a child transfers control
 * into it, its end transfers control back to the parent, and a timed or conditional wait is
 * recorded in the runner together with the coroutine to resume.
 */
#include "engine/core/routine.h"

#include <string>

#include "engine/core/context.h"
#include "engine/core/log.h"

namespace engine {

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    auto& p = h.promise();
    // Control returns to the parent unless the runner was stopped. An exception in a child sets
    // stopped, so its parent does not continue and the whole chain is marked done.
    if (p.continuation && p.runner && !p.runner->stopped) return p.continuation;
    if (p.runner) p.runner->done = true;
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    std::string what = "unknown error";
    try {
        throw;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    LogError("Routine stopped by an error: " + what);
    if (runner) runner->stopped = true;
}

std::coroutine_handle<> Routine::await_suspend(std::coroutine_handle<promise_type> parent) noexcept {
    auto& child = handle_.promise();
    // The child needs the runner before it starts, since its own waits are stored there. Returning
    // its handle starts it at once.
    child.runner = parent.promise().runner;
    child.continuation = parent;
    return handle_;
}

namespace detail {
void Suspend(std::coroutine_handle<Routine::promise_type> h, Wait wait) {
    RoutineRunner* runner = h.promise().runner;
    auto& t = Context::Current().time();
    wait.frame = t.frameCount;
    // Turns a duration into a moment: Seconds(0.5) at game time 10 waits until 10.5.
    if (wait.kind == WaitKind::Seconds) wait.until += t.time;
    if (wait.kind == WaitKind::RealSeconds) wait.until += t.realtimeSinceStartup;
    // This is the coroutine that is waiting, which may be a child far below the runner's root.
    runner->resumePoint = h;
    runner->wait = std::move(wait);
}
}  // namespace detail

WaitAwaiter NextFrame() { return {Wait{WaitKind::NextFrame, 0, 0, {}}}; }
WaitAwaiter EndOfFrame() { return {Wait{WaitKind::EndOfFrame, 0, 0, {}}}; }
WaitAwaiter Seconds(double seconds) { return {Wait{WaitKind::Seconds, seconds, 0, {}}}; }
WaitAwaiter RealSeconds(double seconds) { return {Wait{WaitKind::RealSeconds, seconds, 0, {}}}; }
WaitAwaiter Until(std::function<bool()> condition) {
    Wait w{WaitKind::Until, 0, 0, {}};
    w.condition = std::move(condition);
    return {std::move(w)};
}

}  // namespace engine
