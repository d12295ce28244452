#include "engine/core/clock.h"

namespace engine {

WallTime WallAfter(WallTime t, std::chrono::duration<double> seconds) {
    using Step = WallTime::duration;
    // Worked out in 128 bits: a step as long as the whole range (1.8e10
    // seconds) may still land inside it from its far end; a longer one
    // leaves it from anywhere.
    constexpr double kWholeRange = 2e10;
    double s = seconds.count();
    if (s != s) return t;  // NaN
    if (s > kWholeRange) return WallTime::max();
    if (s < -kWholeRange) return WallTime::min();
    __int128 at = static_cast<__int128>(t.time_since_epoch().count()) +
                  static_cast<__int128>(s * (static_cast<double>(Step::period::den) / Step::period::num));
    if (at > WallTime::max().time_since_epoch().count()) return WallTime::max();
    if (at < WallTime::min().time_since_epoch().count()) return WallTime::min();
    return WallTime(Step(static_cast<Step::rep>(at)));
}

RealClock::RealClock() : start_(std::chrono::steady_clock::now()) {}

RealClock::RealClock(WallTime wallStart)
    : start_(std::chrono::steady_clock::now()), fromStart_(true), wallStart_(wallStart) {}

double RealClock::RealSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

WallTime RealClock::WallNow() {
    if (fromStart_) return WallAfter(wallStart_, std::chrono::steady_clock::now() - start_);
    return std::chrono::system_clock::now();
}

ManualClock::ManualClock(double step, WallTime wallStart) : step_(step), wallStart_(wallStart) {}

WallTime ManualClock::WallNow() {
    // The date follows the clock's own seconds, so a fixed-step run ages too.
    return WallAfter(WallAfter(wallStart_, wallOffset_), std::chrono::duration<double>(seconds_));
}

void ManualClock::SetWall(WallTime t) {
    wallStart_ = WallAfter(t, std::chrono::duration<double>(-seconds_));
    wallOffset_ = std::chrono::seconds(0);
}

double SteppedClock::MachineSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

}  // namespace engine
