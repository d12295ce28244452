/*
 * Checks how an event identifies, orders, drops and skips its listeners: handlers append tags to a
 * list, and the tests compare that list after one or more triggers. The fixture holds one event,
 * two receivers and the list both write to, so a single comparison covers who was called, how
 * often and in what order. GoogleTest builds a new fixture for each test, so listeners and
 * recorded calls start afresh.
 */
#include "varasset/vevent.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "tests/support/game_test.h"

using varasset::Listener;
using varasset::VEvent;

namespace {

// Each handler appends its tag, so a test reads the calling order.
struct Recorder {
    std::vector<std::string>* calls;
    std::string tag;
    void OnA() { calls->push_back(tag + ".a"); }
    void OnB() { calls->push_back(tag + ".b"); }
};

class VEventTest : public testing_support::GameTest {
protected:
    std::vector<std::string> calls;
    Recorder r1{&calls, "r1"};
    Recorder r2{&calls, "r2"};
    VEvent evt{"Game.OnTest"};
};

TEST_F(VEventTest, ListenerIdentityIsReceiverAndHandler) {
    EXPECT_EQ(Listener::Of<&Recorder::OnA>(&r1), Listener::Of<&Recorder::OnA>(&r1));
    EXPECT_FALSE(Listener::Of<&Recorder::OnA>(&r1) == Listener::Of<&Recorder::OnB>(&r1));
    EXPECT_FALSE(Listener::Of<&Recorder::OnA>(&r1) == Listener::Of<&Recorder::OnA>(&r2));
    // The two lambdas have different types, yet the listeners are equal: a keyed listener is
    // compared by receiver and key, and the callable plays no part.
    EXPECT_EQ(Listener(&r1, "k", [] {}), Listener(&r1, "k", [] { return; }));
    EXPECT_FALSE(Listener(&r1, "k", [] {}) == Listener(&r2, "k", [] {}));
    EXPECT_FALSE(Listener(&r1, "k", [] {}) == Listener(&r1, "j", [] {}));
}

TEST_F(VEventTest, AddingTwiceCallsOnceAndMovesToTheEnd) {
    evt.AddListener<&Recorder::OnA>(&r1);
    evt.AddListener<&Recorder::OnA>(&r2);
    // The second add of r1 drops its earlier place, so the order goes from r1, r2 to r2, r1.
    evt.AddListener<&Recorder::OnA>(&r1);
    evt.Trigger();
    EXPECT_EQ(calls, (std::vector<std::string>{"r2.a", "r1.a"}));
}

TEST_F(VEventTest, RemoveWithAFreshListenerForMembersAndKeys) {
    evt.AddListener<&Recorder::OnA>(&r1);
    evt.AddListener<&Recorder::OnB>(&r1);
    evt.AddListener(&r2, "lambda", [this] { calls.push_back("lambda"); });
    evt.RemoveListener<&Recorder::OnA>(&r1);
    evt.RemoveListener(&r2, "lambda");
    evt.Trigger();
    EXPECT_EQ(calls, (std::vector<std::string>{"r1.b"}));
}

TEST_F(VEventTest, OnceListenerHearsOneTriggerOthersStay) {
    evt.AddListener<&Recorder::OnA>(&r1, true);
    evt.AddListener<&Recorder::OnA>(&r2);
    evt.Trigger();
    evt.Trigger();
    EXPECT_EQ(calls, (std::vector<std::string>{"r1.a", "r2.a", "r2.a"}));
    EXPECT_TRUE(evt.onceList().empty());
}

TEST_F(VEventTest, OnceListStaysUntilATriggerEvenAfterReAddingWithoutOnce) {
    evt.AddListener<&Recorder::OnA>(&r1, true);
    // Removal takes the listener away but leaves its once mark. The plain add that follows is
    // therefore still a once listener: the first trigger calls it and drops it, and the second
    // finds nothing.
    evt.RemoveListener<&Recorder::OnA>(&r1);
    evt.AddListener<&Recorder::OnA>(&r1);
    evt.Trigger();
    evt.Trigger();
    EXPECT_EQ(calls, (std::vector<std::string>{"r1.a"}));
}

TEST_F(VEventTest, ChangesDuringATriggerTakePartFromTheNextOne) {
    evt.AddListener(&r1, "adder", [this] {
        calls.push_back("adder");
        // Both changes are made while the trigger is running. The removed r1.b is still called in
        // this round and the added r2.a is not; the second trigger shows the reverse.
        evt.AddListener<&Recorder::OnA>(&r2);
        evt.RemoveListener<&Recorder::OnB>(&r1);
    });
    evt.AddListener<&Recorder::OnB>(&r1);
    evt.Trigger();
    EXPECT_EQ(calls, (std::vector<std::string>{"adder", "r1.b"}));
    calls.clear();
    evt.Trigger();
    EXPECT_EQ(calls, (std::vector<std::string>{"adder", "r2.a"}));
}

TEST_F(VEventTest, ListenerErrorEndsTriggerAndReachesCaller) {
    evt.AddListener<&Recorder::OnA>(&r1);
    // The thrower is itself a once listener. Its error leaves the trigger before once listeners
    // are dropped, so it is still in the once list afterwards.
    evt.AddListener(
        &r1, "thrower", [] { throw std::runtime_error("boom"); }, true);
    evt.AddListener<&Recorder::OnA>(&r2);
    EXPECT_THROW(evt.Trigger(), std::runtime_error);
    EXPECT_EQ(calls, (std::vector<std::string>{"r1.a"}));
    EXPECT_EQ(evt.onceList().size(), 1u);  // not processed
}

TEST_F(VEventTest, SafeTriggerLogsAndStopsAtTheFailingListener) {
    evt.AddListener<&Recorder::OnA>(&r1);
    evt.AddListener(&r1, "thrower", [] { throw std::runtime_error("boom"); });
    // Registered after the thrower, this listener is never reached, so its once mark must survive
    // for a later trigger.
    evt.AddListener<&Recorder::OnA>(&r2, true);
    varasset::VUtils::SafeTrigger(&evt);
    varasset::VUtils::SafeTrigger(nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"r1.a"}));
    EXPECT_EQ(log_.Texts(engine::LogLevel::Warning), (std::vector<std::string>{"Exception: boom"}));
    EXPECT_EQ(evt.onceList().size(), 1u);
}

struct Counter : engine::Component {
    int heard = 0;
    void OnEvent() { ++heard; }
};

TEST_F(VEventTest, DestroyedReceiverIsSkipped) {
    int bystander = 0;
    auto& obj = world().CreateObject("Listener");
    auto& counter = obj.AddComponent<Counter>();
    evt.AddListener<&Counter::OnEvent>(&counter);
    // The lambda does not touch the counter, so a bystander count that stays at 1 shows that the
    // destroyed receiver alone decides the skip, for keyed listeners as well as member handlers.
    evt.AddListener(&counter, "keyed", [&bystander] { ++bystander; });
    evt.Trigger();
    EXPECT_EQ(counter.heard, 1);
    world().Destroy(obj);
    frame();        // destruction happens at the end of the frame
    evt.Trigger();  // would touch freed memory under ASan if called
    EXPECT_EQ(bystander, 1);
}

}  // namespace
