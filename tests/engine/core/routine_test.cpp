/*
 * Checks coroutine routines hosted by a component: when they resume, and what ends them. Each
 * routine leaves its progress in a step list or counter passed by reference, which the tests read
 * between frames. Starting a routine runs it at once up to its first wait, and later frames carry
 * it on until it returns, throws, is stopped, or loses its host.
 */
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "support/game_test.h"

namespace {

using testing_support::GameTest;
using Steps = std::vector<std::string>;

class RoutineTest : public GameTest {
protected:
    // Creates the host on first use and returns the same component afterwards; the world owns it,
    // so the pointer is only borrowed.
    engine::Component& host() {
        if (!host_) host_ = &world().CreateObject("host").AddComponent<engine::Component>();
        return *host_;
    }
    engine::Component* host_ = nullptr;
};

engine::Routine Waits(Steps& s) {
    s.push_back("start");
    co_await engine::NextFrame();
    s.push_back("next");
    co_await engine::EndOfFrame();
    s.push_back("end");
}

TEST_F(RoutineTest, RunsToFirstWaitAtOnceThenOncePerFrame) {
    Steps s;
    host().StartRoutine(Waits(s));
    EXPECT_EQ(s, Steps{"start"});
    frame();
    EXPECT_EQ(s, (Steps{"start", "next", "end"})) << "end of frame comes in the same frame";
}

engine::Routine AfterSeconds(Steps& s, double secs, bool real) {
    if (real)
        co_await engine::RealSeconds(secs);
    else
        co_await engine::Seconds(secs);
    s.push_back("done");
}

TEST_F(RoutineTest, GameSecondsFollowTimeScaleRealSecondsDoNot) {
    Steps game, real;
    // At half speed a 0.25 s frame adds 0.125 s of game time, so one second takes four frames in
    // real time and eight in game time. These fractions are exact in binary, so the sums reach 1
    // without rounding.
    time().timeScale = 0.5f;
    host().StartRoutine(AfterSeconds(game, 1.0, false));
    host().StartRoutine(AfterSeconds(real, 1.0, true));
    for (int i = 0; i < 3; ++i) frame(0.25);
    EXPECT_TRUE(real.empty());
    frame(0.25);
    EXPECT_EQ(real, Steps{"done"}) << "fires on the frame its time is reached";
    EXPECT_TRUE(game.empty());
    for (int i = 0; i < 3; ++i) frame(0.25);
    EXPECT_TRUE(game.empty());
    frame(0.25);
    EXPECT_EQ(game, Steps{"done"});
}

engine::Routine Child(Steps& s) {
    s.push_back("child");
    co_await engine::NextFrame();
    s.push_back("child-after");
}
engine::Routine Parent(Steps& s, bool& flag) {
    co_await Child(s);
    s.push_back("parent");
    co_await engine::Until([&] { return flag; });
    s.push_back("until");
}

TEST_F(RoutineTest, NestedRoutineAndConditionWait) {
    Steps s;
    bool flag = false;
    host().StartRoutine(Parent(s, flag));
    EXPECT_EQ(s, Steps{"child"});
    frame();
    // The parent resumes in the same frame in which its child ends, with no extra frame between
    // them.
    EXPECT_EQ(s, (Steps{"child", "child-after", "parent"}));
    frames(3);
    EXPECT_EQ(s.size(), 3u);
    flag = true;
    frame();
    EXPECT_EQ(s.back(), "until");
}

engine::Routine Forever(int& count) {
    while (true) {
        ++count;
        co_await engine::NextFrame();
    }
}

// The count traces each start and stop: 1 at the start, 2 after a frame, then frozen by disabling.
// Enabling does not revive the routine; the new start makes 3, and deactivation stops that one.
// The last start makes 4, and since Destroy waits for the end of the frame, one more step makes 5.
TEST_F(RoutineTest, StopsWhenComponentDisabledObjectDeactivatedOrDestroyed) {
    int count = 0;
    host().StartRoutine(Forever(count));
    frame();
    EXPECT_EQ(count, 2);
    host().SetEnabled(false);
    frame();
    EXPECT_EQ(count, 2);
    host().SetEnabled(true);
    host().StartRoutine(Forever(count));
    host().gameObject().SetActive(false);
    frame();
    EXPECT_EQ(count, 3);
    host().gameObject().SetActive(true);
    host().StartRoutine(Forever(count));
    world().Destroy(host().gameObject());
    frames(3);
    EXPECT_EQ(count, 5);
}

TEST_F(RoutineTest, StartOnInactiveComponentIsRefused) {
    int count = 0;
    host().gameObject().SetActive(false);
    host().StartRoutine(Forever(count));
    // The body has not run even to its first wait.
    EXPECT_EQ(count, 0);
    EXPECT_EQ(log_.Count(engine::LogLevel::Warning), 1);
}

engine::Routine Failing() {
    co_await engine::NextFrame();
    throw std::runtime_error("bad step");
}

TEST_F(RoutineTest, ErrorEndsOnlyThatRoutine) {
    int count = 0;
    host().StartRoutine(Failing());
    host().StartRoutine(Forever(count));
    frames(2);
    EXPECT_TRUE(log_.Has(engine::LogLevel::Error, "Routine stopped by an error: bad step"));
    // One step at the start and one in each of two frames; the other routine's error in the first
    // frame costs it nothing.
    EXPECT_EQ(count, 3);
}

TEST_F(RoutineTest, HandleStopsOnlyItsRoutineAndIsCleared) {
    int stopped = 0, kept = 0;
    engine::RoutineHandle h = host().StartRoutine(Forever(stopped));
    host().StartRoutine(Forever(kept));
    ASSERT_TRUE(h);
    host().StopRoutine(h);
    EXPECT_FALSE(h);
    frames(2);
    // Just the step made at the start; the handle was stopped before any frame ran.
    EXPECT_EQ(stopped, 1);
    EXPECT_EQ(kept, 3);
    host().StopRoutine(h);  // a cleared handle stops nothing
    frame();
    EXPECT_EQ(kept, 4);
    host().gameObject().SetActive(false);
    EXPECT_FALSE(host().StartRoutine(Forever(kept))) << "a refused start names no routine";
}

}  // namespace
