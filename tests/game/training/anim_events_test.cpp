/*
 * Checks the hub that keeps callbacks under event names and calls them when a name is triggered.
 * The fixture puts the hub and a counting component on one scene object; tests register the
 * counter's method, trigger a name and read the count. The last test works through a whole
 * character instead, where ticks advance the clips, the clips raise the events and callbacks added
 * on the controller hear them.
 */
#include "game/training/anim_events.h"

#include "training_fixture.h"

namespace {

using game::AnimEvents;
using training_test::TrainingTest;

struct Counter : engine::Component {
    int calls = 0;
    void Hit() { ++calls; }
};

class AnimEventsTest : public TrainingTest {
protected:
    AnimEventsTest() {
        auto& o = world().CreateObject("model");
        hub_ = &o.AddComponent<AnimEvents>();
        counter_ = &o.AddComponent<Counter>();
    }
    // Builds a new listener on each call, so adding twice and removing work only if the hub
    // compares receiver and method rather than the listener object.
    varasset::Listener hit() { return varasset::Listener::Of<&Counter::Hit>(counter_); }
    AnimEvents* hub_;
    Counter* counter_;
};

TEST_F(AnimEventsTest, OneCallbackAddedTwiceIsCalledOnce) {
    hub_->AddActionEvent("shoot", hit(), true);
    hub_->AddActionEvent("shoot", hit(), true);
    hub_->Trigger("shoot");
    EXPECT_EQ(counter_->calls, 1);
    hub_->Trigger("Shoot");
    EXPECT_EQ(counter_->calls, 1) << "names are compared exactly";
    // A second entry now stands beside the first, so the single trigger below takes the count from
    // 1 to 3.
    hub_->AddActionEvent("shoot", hit(), false);
    hub_->Trigger("shoot");
    EXPECT_EQ(counter_->calls, 3) << "without the reset a second registration is kept";
    hub_->RemoveActionEvent("shoot", hit());
    hub_->Trigger("shoot");
    EXPECT_EQ(counter_->calls, 3) << "removal takes every registration of it";
}

TEST_F(AnimEventsTest, AnUnknownNameDoesNothingAndCreatesNoRecord) {
    hub_->Trigger("nobody");
    hub_->RemoveAllAction("nobody");
    // Checked before RemoveActionEvent, which does add a record, so the size of 1 at the end comes
    // from that call alone.
    EXPECT_TRUE(hub_->infos.empty());
    EXPECT_EQ(hub_->Get("nobody", false), nullptr);
    hub_->RemoveActionEvent("stopRun", hit());
    EXPECT_EQ(hub_->infos.size(), 1u) << "removing one callback makes the record";
}

TEST_F(AnimEventsTest, ACallbackMayRemoveItselfAndADestroyedReceiverIsSkipped) {
    int other = 0;
    varasset::Listener once(counter_, "once", [&] {
        ++other;
        hub_->RemoveAllAction("shoot");
    });
    // Registered ahead of hit() so that the name is cleared before the counter's turn comes within
    // the same trigger.
    hub_->AddActionEvent("shoot", once, true);
    hub_->AddActionEvent("shoot", hit(), true);
    hub_->Trigger("shoot");
    EXPECT_EQ(other, 1);
    EXPECT_EQ(counter_->calls, 1) << "the trigger walks the callbacks as they stood";
    hub_->AddActionEvent("shoot", hit(), true);
    world().Destroy(*counter_);
    frame();
    hub_->Trigger("shoot");  // the receiver is gone: skipped
    SUCCEED();
}

TEST_F(AnimEventsTest, TheClipsRaiseTheirEventsThroughTheController) {
    auto& c = Character("stickman", "stickman_aim");
    auto& counter = c.gameObject().AddComponent<Counter>();
    varasset::Listener shot = varasset::Listener::Of<&Counter::Hit>(&counter);
    int ended = 0;
    c.AddEvent("shoot", shot);
    c.AddEvent("shoot", shot);
    c.AddEvent("endShoot", varasset::Listener("end", [&] { ++ended; }));
    c.SetAnimState("stickman_shoot_right", false);
    // The shot falls within the first 0.1 s and the end event within the following 0.3 s.
    tick(0.1);
    EXPECT_EQ(counter.calls, 1) << "one shot at the muzzle moment, heard once";
    EXPECT_EQ(ended, 0);
    tick(0.3);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(c.animator()->currentState(), "stickman_idle") << "a shot returns to the idle";
    // Clears one name only: the left shot leaves the count at 1, while endShoot still raises ended
    // to 2.
    c.RemoveAllEvent("shoot");
    c.SetAnimState("stickman_shoot_left", false);
    tick(0.4);
    EXPECT_EQ(counter.calls, 1);
    EXPECT_EQ(ended, 2);
}

}  // namespace
