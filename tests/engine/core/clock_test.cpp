// The clocks' dates at the ends of what a WallTime holds: time run on past
// the last moment, or a day jumped over it, stands still there instead of
// wrapping round to 1677.
#include "engine/core/clock.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace std::chrono;
using engine::ManualClock;
using engine::WallTime;

constexpr WallTime kLast = WallTime::max();
constexpr WallTime kFirst = WallTime::min();

TEST(ClockTest, TheDateStandsStillAtTheEndsOfTheClockInsteadOfWrapping) {
    // Cut to a whole second, this start lies 0.854775807 s before kLast, so one second of play
    // oversteps the range by about 0.145 s.
    const WallTime lastSecond = time_point_cast<seconds>(kLast);  // 2262-04-11 23:47:16
    struct Case {
        const char* what;
        WallTime start;
        void (*play)(ManualClock&);
        WallTime expected;
    };
    // The thousand years are 3.2e10 s, far over the roughly 9.22e9 s that a 64-bit count of
    // nanoseconds holds, and infinity fits no integer, so both must be limited before they are
    // converted. The last row catches limiting too early: 1767225600 + 90 = 1767225690.
    const Case cases[] = {
        {"a second of play past the last second", lastSecond, [](ManualClock& c) { c.Advance(1); }, kLast},
        {"frames stepped past it", lastSecond,
         [](ManualClock& c) {
             c.SetStep(1);
             for (int i = 0; i < 3; ++i) c.OnFrame();
         },
         kLast},
        {"a day jumped over it", lastSecond, [](ManualClock& c) { c.AdvanceWall(hours(24)); }, kLast},
        {"a thousand years of play", WallTime(), [](ManualClock& c) { c.Advance(3.2e10); }, kLast},
        {"time run on for ever", WallTime(),
         [](ManualClock& c) { c.Advance(std::numeric_limits<double>::infinity()); }, kLast},
        {"a day back from the first moment", kFirst, [](ManualClock& c) { c.AdvanceWall(hours(-24)); },
         kFirst},
        {"play within the range", WallTime(seconds(1767225600)), [](ManualClock& c) { c.Advance(90); },
         WallTime(seconds(1767225690))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ManualClock clock(0, c.start);
        c.play(clock);
        EXPECT_EQ(clock.WallNow().time_since_epoch().count(), c.expected.time_since_epoch().count());
    }
}

TEST(ClockTest, AReplayedWindowClockStartedAtTheLastSecondStandsStill) {
    // The added nanoseconds are the exact remainder, so the clock starts on kLast itself. One more
    // would overflow this sum, and real time that passes before WallNow must not move the date.
    engine::RealClock clock(time_point_cast<seconds>(kLast) + nanoseconds(854775807));
    EXPECT_EQ(clock.WallNow(), kLast);
}

}  // namespace
