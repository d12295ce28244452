#include "engine/anim/constraints.h"

#include <glm/gtc/quaternion.hpp>

#include "support/game_test.h"

namespace {

using testing_support::GameTest;

class ConstraintTest : public GameTest {};

TEST_F(ConstraintTest, TwoBoneIKPutsTheTipOnAReachableTarget) {
    struct Case {
        glm::vec3 target;
        glm::vec3 expectTip;
    };
    const Case cases[] = {
        {{1, 1, 0}, {1, 1, 0}},
        {{0.5f, 0.2f, 0.8f}, {0.5f, 0.2f, 0.8f}},
        {{0, 5, 0}, {0, 2, 0}},  // out of reach: the arm stretches toward it
    };
    for (const auto& c : cases) {
        auto& root = world().CreateObject("shoulder");
        auto& mid = world().CreateObject("elbow", &root);
        mid.transform().localPosition = {0, 1, 0};
        mid.transform().localRotation = glm::angleAxis(0.3f, glm::vec3(0, 0, 1));  // a slightly bent arm
        auto& tip = world().CreateObject("hand", &mid);
        tip.transform().localPosition = {0, 1, 0};
        auto& goal = world().CreateObject("goal");
        goal.transform().localPosition = c.target;
        auto& ik = root.AddComponent<engine::TwoBoneIKConstraint>();
        ik.root = &root;
        ik.mid = &mid;
        ik.tip = &tip;
        ik.target = &goal;
        frame();
        glm::vec3 got = tip.transform().position();
        EXPECT_NEAR(glm::distance(got, c.expectTip), 0, 1e-2) << got.x << " " << got.y << " " << got.z;
        EXPECT_NEAR(glm::distance(mid.transform().position(), root.transform().position()), 1, 1e-4)
            << "bones keep their length";
        world().Destroy(root);
        world().Destroy(goal);
        frame();
    }
}

TEST_F(ConstraintTest, AimTurnsTheAimAxisTowardTheWeightedSources) {
    auto& gun = world().CreateObject("gun");
    auto& a = world().CreateObject("a");
    auto& b = world().CreateObject("b");
    a.transform().localPosition = {2, 0, 0};
    b.transform().localPosition = {0, 2, 0};
    auto& aim = gun.AddComponent<engine::AimConstraint>();
    aim.sources = {{&a, 1}, {&b, 0}};
    frame();
    EXPECT_NEAR(glm::distance(gun.transform().forward(), glm::vec3(1, 0, 0)), 0, 1e-4);
    EXPECT_NEAR(glm::distance(gun.transform().up(), glm::vec3(0, 1, 0)), 0, 1e-4) << "up stays up";

    aim.sources = {{&a, 1}, {&b, 1}};
    aim.weight = 0.5f;
    gun.transform().localRotation = glm::quat(1, 0, 0, 0);
    frame();
    glm::vec3 toMean = glm::normalize(glm::vec3(1, 1, 0));
    float angleToMean = glm::degrees(std::acos(glm::dot(gun.transform().forward(), toMean)));
    float angleFromStart = glm::degrees(std::acos(gun.transform().forward().z));
    EXPECT_NEAR(angleToMean, 45, 1) << "half weight turns half way from the animated pose";
    EXPECT_NEAR(angleFromStart, 45, 1);
}

}  // namespace
