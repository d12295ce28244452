// Signals reach their listeners in order, never a destroyed receiver's or a
// disconnected one, and walk the list as it stood when the call began.
#include "engine/core/signal.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/text.h"

namespace {

using engine::Object;
using engine::ScopedConnection;
using engine::Signal;

TEST(SignalTest, AReceiverHasOneListenerAndLosesItWhenDestroyed) {
    Signal<int> shot;
    std::vector<std::string> heard;
    auto gun = std::make_unique<Object>("gun");
    Object hud("hud");
    shot.AddListener(gun.get(), [&](int n) { heard.push_back("gun " + std::to_string(n)); });
    shot.AddListener(gun.get(),
                     [&](int n) { heard.push_back("gun again " + std::to_string(n)); });  // replaces
    shot.AddListener(&hud, [&](int n) { heard.push_back("hud " + std::to_string(n)); });
    shot.Invoke(1);
    gun.reset();
    EXPECT_EQ(shot.listenerCount(), 1);
    shot.Invoke(2);
    EXPECT_EQ(heard, (std::vector<std::string>{"gun again 1", "hud 1", "hud 2"}));
}

TEST(SignalTest, AScopedConnectionEndsItsListenerWithItsOwner) {
    Signal<> tick;
    int heard = 0;
    struct Owner {
        ScopedConnection connection;
    };
    auto owner = std::make_unique<Owner>();
    owner->connection = tick.AddListener([&] { ++heard; });
    tick.Invoke();
    owner.reset();
    tick.Invoke();
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(tick.listenerCount(), 0);

    // A connection may outlive its signal.
    auto gone = std::make_unique<Signal<>>();
    ScopedConnection late = gone->AddListener([] {});
    gone.reset();
    EXPECT_FALSE(late.connected());
}

TEST(SignalTest, ACallWalksTheListAsItStoodWhenItBegan) {
    Signal<> round;
    std::vector<std::string> heard;
    Object hud("hud"), radar("radar");
    engine::Connection last;
    round.AddListener([&] {
        heard.push_back("first");
        round.RemoveListener(&hud);                            // still called in this round
        round.AddListener([&] { heard.push_back("added"); });  // from the next round on
        last.Disconnect();  // a connection that goes is never called again, this round included
    });
    round.AddListener(&hud, [&] { heard.push_back("hud"); });
    last = round.AddListener(&radar, [&] { heard.push_back("radar"); });
    round.Invoke();
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "hud"}));
}

TEST(TextTest, TrimAndNumbersReadAuthoredText) {
    EXPECT_EQ(engine::Trim(" \t\r\n run \v\f"), "run");
    EXPECT_EQ(engine::Trim("   "), "");
    int n = 7;
    EXPECT_TRUE(engine::ParseNumber(" -12 ", n));
    EXPECT_EQ(n, -12);
    for (const char* bad : {"", "12abc", "+3", "9999999999", "1 2"}) {
        n = 7;
        EXPECT_FALSE(engine::ParseNumber(bad, n)) << bad;
        EXPECT_EQ(n, 7) << bad;
    }
    double d = 0;
    EXPECT_TRUE(engine::ParseNumber("2.5e1", d));
    EXPECT_EQ(d, 25);
}

}  // namespace
