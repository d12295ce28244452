/*
 * Steps the world by frames of known length and compares bodies and trigger events with values
 * worked out by hand. A case table covers motion: each row makes a body, pushes it once, runs one
 * frame and checks velocity and position. For triggers, a fixture sets a hero beside a zone, and a
 * Watcher on each logs what it hears, so tests move the hero, run a frame and read the logs.
 */
#include "engine/physics/physics.h"

#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "support/game_test.h"

namespace {

using engine::ForceMode;
using testing_support::GameTest;

class PhysicsTest : public GameTest {};

TEST_F(PhysicsTest, BodiesMoveByImpulsesForcesGravityAndDrag) {
    struct Case {
        const char* what;
        float mass, drag;
        bool gravity;
        ForceMode mode;
        glm::vec3 push;
        glm::vec3 velocityAfter;  // after one frame of 0.1 s
    };
    // By hand: an impulse of 350 on mass 2 gives 175; a force of 10 on mass 2 over 0.1 s gives 10
    // / 2 x 0.1 = 0.5; gravity gives 9.81 x 0.1 = 0.981. Drag divides, 11 / (1 + 1 x 0.1) = 10,
    // where multiplying by 1 - 0.1 would give 9.9.
    const Case cases[] = {
        {"a bullet: impulse on mass 1, no gravity",
         1,
         0,
         false,
         ForceMode::Impulse,
         {0, 0, 350},
         {0, 0, 350}},
        {"impulse on mass 2", 2, 0, false, ForceMode::Impulse, {0, 0, 350}, {0, 0, 175}},
        {"velocity change ignores mass", 2, 0, false, ForceMode::VelocityChange, {3, 0, 0}, {3, 0, 0}},
        {"a force acts over the frame", 2, 0, false, ForceMode::Force, {10, 0, 0}, {0.5f, 0, 0}},
        {"gravity", 1, 0, true, ForceMode::Impulse, {0, 0, 0}, {0, -0.981f, 0}},
        {"drag slows", 1, 1, false, ForceMode::Impulse, {11, 0, 0}, {10, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto& obj = world().CreateObject("body");
        auto& body = obj.AddComponent<engine::Rigidbody>();
        body.mass = c.mass;
        body.drag = c.drag;
        body.useGravity = c.gravity;
        body.AddForce(c.push, c.mode);
        frame(0.1);
        EXPECT_NEAR(glm::distance(body.velocity, c.velocityAfter), 0, 1e-3);
        // The position uses the velocity after the push, so velocity must be updated before the
        // body is moved.
        EXPECT_NEAR(glm::distance(obj.transform().position(), c.velocityAfter * 0.1f), 0, 1e-3);
        world().Destroy(obj);
        // Runs the world once with no time passing before the next case makes its body.
        frame(0);
    }
}

TEST_F(PhysicsTest, KinematicAndDisabledBodiesStayPut) {
    auto& a = world().CreateObject("a");
    a.AddComponent<engine::Rigidbody>().isKinematic = true;
    auto& b = world().CreateObject("b");
    b.AddComponent<engine::Rigidbody>().SetEnabled(false);
    tick(0.5);
    EXPECT_EQ(a.transform().position(), glm::vec3(0));
    EXPECT_EQ(b.transform().position(), glm::vec3(0));
}

// Logs events as text in the order heard, such as "enter hero Player" and "exit hero"; only enter
// includes the tag.
struct Watcher : engine::Component, engine::TriggerListener {
    std::vector<std::string> seen;
    void OnTriggerEnter(engine::Collider& other) override {
        seen.push_back("enter " + other.gameObject().name() + " " + other.gameObject().tag);
    }
    void OnTriggerExit(engine::Collider& other) override {
        seen.push_back("exit " + other.gameObject().name());
    }
};

// The box is 2 wide and centred on the origin, so its faces lie at 1 from the centre. The hero's
// sphere starts at x = 5 and reaches in to 4.5, well clear. Only the zone's collider is made a
// trigger.
class TriggerTest : public GameTest {
protected:
    TriggerTest() {
        auto& zone = world().CreateObject("zone");
        auto& box = zone.AddComponent<engine::BoxCollider>();
        box.isTrigger = true;
        box.size = {2, 2, 2};
        zoneWatch_ = &zone.AddComponent<Watcher>();
        zone_ = &zone;
        auto& hero = world().CreateObject("hero");
        hero.tag = "Player";
        hero.AddComponent<engine::SphereCollider>().radius = 0.5f;
        heroWatch_ = &hero.AddComponent<Watcher>();
        hero_ = &hero;
        hero.transform().localPosition = {5, 0, 0};
    }
    engine::SceneObject* zone_;
    engine::SceneObject* hero_;
    Watcher* zoneWatch_;
    Watcher* heroWatch_;
};

TEST_F(TriggerTest, EnterOnceWithTheOthersTagThenExitBothSidesHear) {
    frame();
    EXPECT_TRUE(zoneWatch_->seen.empty());
    hero_->transform().localPosition = {1.4f, 0, 0};  // sphere reaches the box face at x = 1
    // Three frames of overlap must still log a single enter.
    frames(3);
    EXPECT_EQ(zoneWatch_->seen, std::vector<std::string>{"enter hero Player"});
    EXPECT_EQ(heroWatch_->seen, std::vector<std::string>{"enter zone Untagged"});
    // 1.6 - 0.5 = 1.1 leaves a gap to the face at 1.
    hero_->transform().localPosition = {1.6f, 0, 0};
    frame();
    EXPECT_EQ(zoneWatch_->seen, (std::vector<std::string>{"enter hero Player", "exit hero"}));
}

TEST_F(TriggerTest, ShapesFollowRotationAndScale) {
    // Turned 45 degrees about z the box's corner reaches out to x = sqrt(2).
    zone_->transform().localRotation = glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 0, 1));
    // Unturned, the box would end at 1 and miss the sphere's edge at 1.3, so a hit shows that the
    // rotation counts.
    hero_->transform().localPosition = {1.8f, 0, 0};
    frame();
    EXPECT_EQ(zoneWatch_->seen.size(), 1u) << "1.8 - 0.5 < 1.414";
    hero_->transform().localPosition = {5, 0, 0};
    frame();
    zone_->transform().localRotation = glm::quat(1, 0, 0, 0);
    zone_->transform().localScale = {3, 1, 1};
    hero_->transform().localPosition = {3.4f, 0, 0};
    frame();
    // Enter, exit on moving away, then enter again, since 3.4 - 0.5 = 2.9 is inside 3.
    EXPECT_EQ(zoneWatch_->seen.size(), 3u) << "scaled to half-width 3";
}

TEST_F(TriggerTest, SolidCollidersAndSwitchedOffTriggersReportNothing) {
    zone_->GetComponent<engine::BoxCollider>()->isTrigger = false;
    hero_->transform().localPosition = {0, 0, 0};
    frame();
    EXPECT_TRUE(zoneWatch_->seen.empty()) << "two solid colliders are not a trigger pair";
    zone_->GetComponent<engine::BoxCollider>()->isTrigger = true;
    zone_->GetComponent<engine::BoxCollider>()->SetEnabled(false);
    frame();
    EXPECT_TRUE(zoneWatch_->seen.empty());
    // The hero has been inside all along; switching the trigger on must report that overlap as a
    // new enter.
    zone_->GetComponent<engine::BoxCollider>()->SetEnabled(true);
    frame();
    EXPECT_EQ(zoneWatch_->seen.size(), 1u);
}

}  // namespace
