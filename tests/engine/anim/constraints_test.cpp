/*
 * Builds small object trees in the fixture's world, attaches a constraint, runs a frame and
 * compares the resulting transforms with poses worked out by hand. The constraints act during
 * frame(), so each check follows a frame() call, and a changed weight or source list shows up
 * after the next one. Covered are two-bone reach, weighted aiming, and an aim whose effect is
 * scaled by the rig above it.
 */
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
    // Both bones are 1 long, so the arm reaches 2. The first target lies about 1.41 from the
    // shoulder and the second about 0.96, so the tip must land on them. The third is 5 away, which
    // leaves the tip at 2 along the same direction.
    const Case cases[] = {
        {{1, 1, 0}, {1, 1, 0}},
        {{0.5f, 0.2f, 0.8f}, {0.5f, 0.2f, 0.8f}},
        {{0, 5, 0}, {0, 2, 0}},  // out of reach: the arm stretches toward it
    };
    for (const auto& c : cases) {
        auto& root = world().CreateObject("shoulder");
        auto& mid = world().CreateObject("elbow", &root);
        mid.transform().localPosition = {0, 1, 0};
        // The bend keeps the three joints off one line, so they span a plane in which the elbow
        // can fold.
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
        // Elbow and hand go with the shoulder as its children. The frame that follows carries out
        // the removal before the next case builds objects under the same names.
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
    // With weight 0, b has no pull, so the aim point is a alone and forward must become +x.
    aim.sources = {{&a, 1}, {&b, 0}};
    frame();
    EXPECT_NEAR(glm::distance(gun.transform().forward(), glm::vec3(1, 0, 0)), 0, 1e-4);
    EXPECT_NEAR(glm::distance(gun.transform().up(), glm::vec3(0, 1, 0)), 0, 1e-4) << "up stays up";

    aim.sources = {{&a, 1}, {&b, 1}};
    aim.weight = 0.5f;
    // Puts the gun back to facing +z, since the frame before left it turned to +x. The
    // equal-weight mean is (1, 1, 0), 90 degrees from +z, so half weight must stop at 45.
    gun.transform().localRotation = glm::quat(1, 0, 0, 0);
    frame();
    glm::vec3 toMean = glm::normalize(glm::vec3(1, 1, 0));
    float angleToMean = glm::degrees(std::acos(glm::dot(gun.transform().forward(), toMean)));
    // The start direction is +z, so forward().z is already the cosine of the angle turned.
    float angleFromStart = glm::degrees(std::acos(gun.transform().forward().z));
    EXPECT_NEAR(angleToMean, 45, 1) << "half weight turns half way from the animated pose";
    EXPECT_NEAR(angleFromStart, 45, 1);
}

TEST_F(ConstraintTest, AnAimUnderARigTurnsItsConstrainedArmScaledByTheRigWeight) {
    // The arm hangs along -y from the shoulder; the constraint lives under the rig.
    auto& body = world().CreateObject("body");
    auto& arm = world().CreateObject("arm", &body);
    auto& target = world().CreateObject("target");
    target.transform().localPosition = {0, 0, 5};
    auto& rigObject = world().CreateObject("rig", &body);
    auto& rig = rigObject.AddComponent<engine::Rig>();
    auto& aim = world().CreateObject("rightAim", &rigObject).AddComponent<engine::AimConstraint>();
    aim.constrained = &arm;
    aim.sources = {{&target, 1}};
    // The aim axis is the arm's own hanging direction, so aiming swings the arm itself from -y to
    // the target on +z.
    aim.aimAxis = {0, -1, 0};
    aim.upAxis = {0, 0, 1};
    glm::vec3 hanging(0, -1, 0);
    auto along = [&] { return arm.transform().rotation() * hanging; };

    rig.weight = 0;
    frame();
    EXPECT_NEAR(glm::distance(along(), hanging), 0, 1e-4) << "a rig at 0 leaves the pose as animated";
    EXPECT_EQ(aim.transform().rotation(), glm::quat(1, 0, 0, 0)) << "the constraint's own object never turns";

    rig.weight = 1;
    frame();
    EXPECT_NEAR(glm::distance(along(), glm::vec3(0, 0, 1)), 0, 1e-4) << "the arm points at the target";
}

}  // namespace
