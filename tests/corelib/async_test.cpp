/*
 * Drives the scheduler pass by pass on a controlled clock and checks which actions ran, in what
 * order and at what pass time. A call goes into a queue, and into an id map if it has an id;
 * frames then run what is due, requeue repeats and drop finished or stopped calls. The fixture's
 * lists are filled by the actions themselves, so they show the real run order. The scheduler must
 * exist before a test schedules anything, since delays count from its last pass.
 */
#include "corelib/async.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "support/game_test.h"

namespace {

using corelib::Async;
using engine::LogLevel;

class AsyncTest : public testing_support::GameTest {
protected:
    AsyncTest() {
        Async::Api();  // its first pass runs now, at real time 0
    }
    void Note(const std::string& what) { runs.push_back(what); }
    std::vector<std::string> runs;
    std::vector<double> at;  // the pass time of each Mark run
    // Holds its own copy of the text, since the action runs long after the caller's argument is
    // gone. It records the pass time, so calls run in one pass share one value.
    Async::Action Mark(std::string what) {
        return [this, what] {
            runs.push_back(what);
            at.push_back(Async::realTime());
        };
    }
};

TEST_F(AsyncTest, SameIdInOneFrameRunsOnlyTheLastOnce) {
    Async::Call(Mark("first"), 0, "UserInfo.dat");
    Async::Call(Mark("second"), 0, "UserInfo.dat");
    Async::Call(Mark("third"), 0, "UserInfo.dat");
    EXPECT_TRUE(runs.empty()) << "nothing runs before the next pass";
    frames(5);
    EXPECT_EQ(runs, std::vector<std::string>{"third"});
    EXPECT_EQ(Async::Api().GetById("UserInfo.dat"), nullptr) << "a finished call leaves the map";
}

// Game time is frozen to show that the delay ignores it. The call is due at 0.25 + 0.5 = 0.75;
// counted from the moment it was made, 0.375, it would be due at 0.875 and miss the last frame.
// These steps are exact in binary, so the times can be compared with ==.
TEST_F(AsyncTest, DelayIsRealTimeFromThePassBeforeTheCall) {
    time().timeScale = 0.0f;
    frame(0.25);             // pass at 0.25
    clock().Advance(0.125);  // the call is made between passes; it counts from 0.25
    Async::Call(Mark("b"), 0.5);
    frame(0.125);   // 0.5
    frame(0.125);   // 0.625
    frame(0.0625);  // 0.6875
    EXPECT_TRUE(runs.empty());
    frame(0.0625);  // 0.75
    EXPECT_EQ(at, std::vector<double>{0.75});
}

TEST_F(AsyncTest, RepeatRunsCountPlusOneTimesThenLeaves) {
    auto call = Async::Call(Mark("r"), 0, "tick");
    // Two repeats one second apart come on top of the first run, so three runs: 0.5, 1.5 and 2.5.
    // The other frames show that nothing follows.
    call->Repeat(2, 1);
    for (int i = 0; i < 10; ++i) frame(0.5);
    EXPECT_EQ(at, (std::vector<double>{0.5, 1.5, 2.5}));
    EXPECT_FALSE(call->queued);
    EXPECT_TRUE(call->isDie);
    EXPECT_EQ(Async::Api().GetById("tick"), nullptr);
}

TEST_F(AsyncTest, SpeedUpTimesRepeatsFromTheDueTimeNotThePass) {
    // Passes every 0.4 s; repeats every 0.5 s.
    auto slow = Async::Call(Mark("slow"));
    // Runs at 0.4, is next due at 0.9 and so runs at 1.2, then likewise at 2.0 and 2.8. All four
    // runs are over before the list is cleared for the fast call.
    slow->Repeat(3, 0.5f);
    std::vector<double> slowAt;
    for (int i = 0; i < 10; ++i) frame(0.4);
    slowAt = at;
    at.clear();
    frame(0.4);  // 4.4

    auto fast = Async::Call(Mark("fast"));
    // The lateness of a pass is not added to the next due time: due 4.4, 4.9, 5.4 and 5.9 run at
    // 4.8, 5.2, 5.6 and 6.0.
    fast->Repeat(3, 0.5f).AllowSpeedUp(true);
    for (int i = 0; i < 10; ++i) frame(0.4);
    std::vector<double> fastAt = at;
    ASSERT_EQ(slowAt.size(), 4u);
    ASSERT_EQ(fastAt.size(), 4u);
    EXPECT_NEAR(slowAt[0], 0.4, 1e-9);
    EXPECT_NEAR(slowAt[3], 2.8, 1e-9) << "each repeat waits 0.5 s from the pass that ran it: every 0.8 s";
    EXPECT_NEAR(fastAt[0], 4.8, 1e-9);
    EXPECT_NEAR(fastAt[3], 6.0, 1e-9) << "due 4.4, 4.9, 5.4, 5.9: each runs on the next pass, every 0.4 s";
}

TEST_F(AsyncTest, WaitRunsOnceOnTheFirstPassItsConditionHolds) {
    bool ready = false;
    int asked = 0;
    Async::Wait(
        [&] {
            ++asked;
            return ready;
        },
        Mark("c"));
    frames(3);
    EXPECT_TRUE(runs.empty());
    EXPECT_EQ(asked, 3);
    ready = true;
    frame();
    EXPECT_EQ(runs.size(), 1u);
    ready = false;
    frames(3);
    EXPECT_EQ(runs.size(), 1u);
    EXPECT_EQ(asked, 4) << "a met condition is not asked again";
}

// The order is the reverse of scheduling, with or without an id. Many expected lists below depend
// on it.
TEST_F(AsyncTest, LaterScheduledRunsFirstWithinAPass) {
    Async::Call(Mark("a"));
    Async::Call(Mark("b"));
    Async::Call(Mark("c"), 0, "c");
    frame();
    EXPECT_EQ(runs, (std::vector<std::string>{"c", "b", "a"}));
}

TEST_F(AsyncTest, KillByIdAndGroup) {
    Async::Call(Mark("saved"), 0, "save");
    Async::Call(Mark("g1"))->SetGroup("fx");
    Async::Call(Mark("g2"), 0, "g2")->SetGroup("fx");
    Async::Call(Mark("other"))->SetGroup("ui");
    Async::Call(Mark("plain"));
    Async::Kill("save");
    // An unknown id is ignored silently, unlike the empty id further down, which warns.
    Async::Kill("never-scheduled");
    Async::KillGroup("fx");
    // The empty group must not match calls that were given no group, or "plain" would be killed
    // here.
    Async::KillGroup("");
    EXPECT_TRUE(log_.Lines().empty());
    frame();
    EXPECT_EQ(runs, (std::vector<std::string>{"plain", "other"}));
    EXPECT_EQ(Async::Api().GetById("g2"), nullptr);

    Async::Kill("");
    EXPECT_EQ(log_.Texts(LogLevel::Warning),
              std::vector<std::string>{"Kill Error - id should not be null or empty"});
    EXPECT_EQ(Async::Api().GetById(""), nullptr);
    EXPECT_TRUE(log_.Has(LogLevel::Warning, "GetById Error - id should not be null or empty"));
}

TEST_F(AsyncTest, SetIdMovesTheMappingAndATakenIdLeavesTheOldCallQueued) {
    auto a = Async::Call(Mark("a"), 0, "a");
    auto b = Async::Call(Mark("b"), 0, "b");
    // Renaming has to drop the old key as well as add the new one, otherwise "a" would still find
    // this call.
    a->SetId("moved");
    EXPECT_EQ(Async::Api().GetById("a"), nullptr);
    EXPECT_EQ(Async::Api().GetById("moved"), a);

    b->SetId("moved");  // takes the id from a; a stays queued
    EXPECT_EQ(Async::Api().GetById("moved"), b);
    EXPECT_EQ(Async::Api().GetById("b"), nullptr);
    frames(3);
    EXPECT_EQ(runs, (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(Async::Api().GetById("moved"), nullptr);
}

// When a call leaves, its id may be removed from the map only if the id still names that call.
// Here a leaves after b took "job"; removing the key blindly would make b unreachable and the Kill
// below would do nothing.
TEST_F(AsyncTest, AnIdHandedOnSurvivesTheOldCallLeaving) {
    auto a = Async::Call(Mark("a"), 0, "job");
    auto b = Async::Call(Mark("b"), 10);
    b->SetId("job");
    frames(3);  // a runs and leaves; "job" must still name b
    EXPECT_EQ(Async::Api().GetById("job"), b);
    Async::Kill("job");
    // Goes past the 10 s at which b would have been due, so its absence proves the kill.
    tick(11);
    EXPECT_EQ(runs, std::vector<std::string>{"a"});
}

TEST_F(AsyncTest, StopAndDelay) {
    auto stopped = Async::Call(Mark("stopped"), 1);
    stopped->Stop();
    auto later = Async::Call(Mark("later"), 1);
    // With false the second is added to the existing due time, 1 + 1 = 2. With true, as below, the
    // due time is set afresh from the last pass, 0 + 0.5, and the original 5 s no longer counts.
    later->Delay(1, false);  // due at 2
    auto fromNow = Async::Call(Mark("fromNow"), 5);
    fromNow->Delay(0.5, true);  // due at 0.5
    // Ends at 4.0, before the 5 s first given to "fromNow", so its run can only come from the new
    // due time.
    for (int i = 0; i < 8; ++i) frame(0.5);
    EXPECT_EQ(at, (std::vector<double>{0.5, 2.0}));
    EXPECT_EQ(runs, (std::vector<std::string>{"fromNow", "later"}));
    EXPECT_FALSE(stopped->queued);
}

TEST_F(AsyncTest, AThrowingActionIsLoggedAndTheSchedulerGoesOn) {
    Async::Call(Mark("before"));
    Async::Call([] { throw std::runtime_error("disk full"); }, 0, "UserInfo.dat");
    Async::Call(Mark("after"));
    frame();
    Async::Call(Mark("next frame"));
    frame();
    EXPECT_EQ(runs, (std::vector<std::string>{"after", "before", "next frame"}));
    EXPECT_TRUE(log_.Has(LogLevel::Error, "Async call UserInfo.dat failed: disk full"));

    // A throwing condition counts as a failure of the whole call, not as "not yet": over three
    // frames it adds one error to the one above, and the action does not run.
    Async::Wait([]() -> bool { throw std::runtime_error("no target"); }, Mark("never"), 0, "w");
    frames(3);
    EXPECT_EQ(log_.Count(LogLevel::Error), 2) << "a broken condition is reported once and the call stopped";
    EXPECT_EQ(Async::Api().GetById("w"), nullptr);
}

TEST_F(AsyncTest, ActionsMayScheduleAndKillDuringAPass) {
    Async::Call(Mark("victim"), 0, "victim");
    // Scheduled after the victim, so it has its turn first in the same pass and can still stop it.
    // The child joins the queue during the pass but must wait for the next one, which keeps an
    // action that reschedules itself from looping within a frame.
    Async::Call([this] {
        Note("killer");
        Async::Kill("victim");
        Async::Call(Mark("child"));
    });
    frame();
    EXPECT_EQ(runs, std::vector<std::string>{"killer"}) << "killed before its turn; the child waits a pass";
    frame();
    EXPECT_EQ(runs, (std::vector<std::string>{"killer", "child"}));
}

TEST_F(AsyncTest, OneSchedulerKeptAcrossSceneLoads) {
    // The object that Api() made in the fixture's constructor. Initialize uses another name,
    // "~Async", so finding none under that name shows it created nothing.
    auto* holder = world().Find("~zudaz");
    ASSERT_NE(holder, nullptr);
    Async& api = Async::Api();
    EXPECT_EQ(holder->GetComponent<Async>(), &api);

    Async::Initialize();
    EXPECT_EQ(world().Find("~Async"), nullptr) << "an instance exists already";

    auto& second = world().CreateObject("extra").AddComponent<Async>();
    (void)second;
    EXPECT_TRUE(log_.Has(LogLevel::Warning, "Multiple Async found!!!"));
    frame();
    // Only the surplus component is removed, by the next frame; the object that carried it stays.
    EXPECT_EQ(world().Find("extra")->GetComponent<Async>(), nullptr);

    Async::Call(Mark("after load"), 0.5f);
    world().LoadScene(1);
    frame();
    EXPECT_EQ(&Async::Api(), &api);
    tick(1);
    EXPECT_EQ(runs, std::vector<std::string>{"after load"});
}

TEST_F(AsyncTest, TheCallBeingRunIsCurrent) {
    std::string seen;
    Async::Call([&] { seen = Async::current()->id; }, 0, "save");
    frame();
    EXPECT_EQ(seen, "save");
    // Set only around the running action; between passes there is no current call.
    EXPECT_EQ(Async::current(), nullptr);
}

TEST_F(AsyncTest, PendingCallsOutliveADestroyedScheduler) {
    Async::Call(Mark("pending"), 1);
    world().Destroy(*world().Find("~zudaz"));
    frame();
    // Current() only looks and may give null, whereas scheduling a call creates a scheduler when
    // there is none. The queue is not lost with the destroyed component, so "pending" still runs.
    EXPECT_EQ(Async::Current(), nullptr);
    Async::Call(Mark("new"));  // makes a fresh scheduler, which takes the queue over
    tick(1.5);
    EXPECT_EQ(runs, (std::vector<std::string>{"new", "pending"}));
}

TEST_F(AsyncTest, InitializeMakesTheSchedulerWhenThereIsNone) {
    // The fixture's scheduler belongs to the outer context, so this one starts without any and
    // Initialize has to create it, under "~Async" rather than the name Api() uses.
    engine::Context fresh;
    Async::Initialize();
    auto* holder = fresh.world().Find("~Async");
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->GetComponent<Async>(), Async::Current());
    EXPECT_EQ(fresh.world().Find("~zudaz"), nullptr);
}

}  // namespace
