/*
 * Supplies elapsed seconds and the date, from the machine or from a counter moved by hand; the
 * machine's elapsed time is measured on steady_clock, which a change of the system date does not
 * disturb.
 */
#include "engine/core/clock.h"

namespace engine {

RealClock::RealClock() : start_(std::chrono::steady_clock::now()) {}

RealClock::RealClock(WallTime wallStart)
    : start_(std::chrono::steady_clock::now()), fromStart_(true), wallStart_(wallStart) {}

double RealClock::RealSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

WallTime RealClock::WallNow() {
    if (fromStart_)
        return wallStart_ +
               std::chrono::duration_cast<WallTime::duration>(std::chrono::steady_clock::now() - start_);
    return std::chrono::system_clock::now();
}

ManualClock::ManualClock(double step, WallTime wallStart) : step_(step), wallStart_(wallStart) {}

WallTime ManualClock::WallNow() {
    // The date follows the clock's own seconds, so a fixed-step run ages too.
    return wallStart_ + wallOffset_ +
           std::chrono::duration_cast<WallTime::duration>(std::chrono::duration<double>(seconds_));
}

void ManualClock::SetWall(WallTime t) {
    // Takes off the seconds already run, because WallNow adds them back: with seconds_ at 10,
    // setting noon stores 11:59:50.
    wallStart_ = t - std::chrono::duration_cast<WallTime::duration>(std::chrono::duration<double>(seconds_));
    // An offset left from AdvanceWall would shift the new date.
    wallOffset_ = std::chrono::seconds(0);
}

double SteppedClock::MachineSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

}  // namespace engine
