// Where time comes from. Game code never reads a wall clock itself: the
// frame loop asks the context's clock, so a test (or a headless run) can use
// a ManualClock and move time, or the date, by hand.
#pragma once
#include <chrono>

namespace engine {

using WallTime = std::chrono::system_clock::time_point;

// `t` moved by `seconds`, held at the first or last moment a WallTime can
// hold (1677 and 2262, in nanoseconds) instead of wrapping round: a date at
// the end of the clock's range stands still there.
WallTime WallAfter(WallTime t, std::chrono::duration<double> seconds);

class Clock {
public:
    virtual ~Clock() = default;
    // Monotonic seconds since the clock was made.
    virtual double RealSeconds() = 0;
    // The date and time the game stamps (UTC time point).
    virtual WallTime WallNow() = 0;
    // Called by the frame loop once per frame: a fixed-step clock advances here.
    virtual void OnFrame() {}
    // Monotonic seconds for waits on anything outside the game (a server, a
    // service), which takes the machine's time however frames are stepped.
    // A hand clock gives its own seconds, so tests drive those waits too.
    virtual double MachineSeconds() { return RealSeconds(); }
};

class RealClock : public Clock {
public:
    RealClock();
    // A date that starts at `wallStart` and runs on with the machine's time
    // (a replayed run in a window).
    explicit RealClock(WallTime wallStart);
    double RealSeconds() override;
    WallTime WallNow() override;

private:
    std::chrono::steady_clock::time_point start_;
    bool fromStart_ = false;
    WallTime wallStart_{};
};

// Time moves only when told: by Advance(), or by `step` seconds every frame.
class ManualClock : public Clock {
public:
    explicit ManualClock(double step = 0.0, WallTime wallStart = WallTime(std::chrono::seconds(1767225600)));
    double RealSeconds() override { return seconds_; }
    WallTime WallNow() override;
    void OnFrame() override { seconds_ += step_; }

    void Advance(double seconds) { seconds_ += seconds; }
    void SetStep(double step) { step_ = step; }
    double step() const { return step_; }
    void SetWall(WallTime t);
    void AdvanceWall(std::chrono::seconds d) { wallOffset_ += d; }

private:
    double step_;
    double seconds_ = 0.0;
    WallTime wallStart_;
    std::chrono::seconds wallOffset_{0};
};

// A run that steps its frames exactly (headless, --fixed-dt) in a world
// that does not: its waits on the outside count the machine's clock.
class SteppedClock : public ManualClock {
public:
    using ManualClock::ManualClock;
    double MachineSeconds() override;

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// The frame's view of time, filled by the frame loop.
struct Time {
    float time = 0;       // game time, scaled
    float deltaTime = 0;  // this frame, scaled and clamped
    float unscaledTime = 0;
    float unscaledDeltaTime = 0;  // clamped, not scaled
    double realtimeSinceStartup = 0;
    float timeScale = 1;
    float maximumDeltaTime = 0.25f;  // a long pause never becomes a burst
    int targetFrameRate = 60;        // frames a second the window paces to
    long frameCount = 0;
};

}  // namespace engine
