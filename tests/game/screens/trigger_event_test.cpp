// The trigger volume raises its event when a collider with its tag enters,
// once per entry; other tags pass unnoticed.
#include "game/screens/trigger_event.h"

#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "support/game_test.h"
#include "varasset/vevent.h"

namespace {

class TriggerEventTest : public testing_support::GameTest {
protected:
    // The zone stays at the origin and the movers come to it. Its event is a member of the fixture
    // that the trigger only points to, and the listener counts how often it is raised.
    TriggerEventTest() {
        auto& zone = world().CreateObject("finish");
        auto& box = zone.AddComponent<engine::BoxCollider>();
        box.isTrigger = true;
        box.size = {2, 2, 2};
        trigger = &zone.AddComponent<game::TriggerEvent>();
        trigger->eventTrigger = &entered;
        entered.AddListener(varasset::Listener("count", [this] { ++count; }));
    }
    // Makes a sphere whose tag is also its object name. At x = 5 with radius 0.5 it covers 4.5 to
    // 5.5, clear of the zone, so it starts outside.
    engine::SceneObject& Mover(const char* tag) {
        auto& o = world().CreateObject(tag);
        o.tag = tag;
        o.AddComponent<engine::SphereCollider>().radius = 0.5f;
        o.transform().localPosition = {5, 0, 0};
        return o;
    }
    game::TriggerEvent* trigger = nullptr;
    varasset::VEvent entered;
    int count = 0;
};

TEST_F(TriggerEventTest, OnlyItsTagRaisesTheEventOncePerEntry) {
    // The fixture never sets the id, so this is the component's own default, and the rest of the
    // test relies on it.
    EXPECT_EQ(trigger->id, "Player");
    auto& enemy = Mover("Enemy");
    auto& player = Mover("Player");
    // One frame with both movers outside, so that each later move is a real entry.
    frame();
    enemy.transform().localPosition = {0, 0, 0};
    frames(2);
    EXPECT_EQ(count, 0) << "another tag";
    player.transform().localPosition = {0.5f, 0, 0};
    frames(3);
    EXPECT_EQ(count, 1) << "staying inside is one entry";
    // A frame outside ends the first stay; without it the move back would be part of the same
    // entry and the count would remain 1.
    player.transform().localPosition = {5, 0, 0};
    frame();
    player.transform().localPosition = {0, 0, 0};
    frame();
    EXPECT_EQ(count, 2);
}

}  // namespace
