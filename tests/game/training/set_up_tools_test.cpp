/*
 * Checks two set-up tools on small hand-built scenes. The aim import runs twice on one character:
 * the first run makes the rig object and its builder, the second reuses both and adds another
 * constraint, and cleaning takes them away. The look-at component turns its object while a frame
 * runs, so each change is followed by a frame before the direction is read.
 */
#include <glm/geometric.hpp>

#include "engine/anim/constraints.h"
#include "game/training/look_at.h"
#include "game/training/rig_import.h"
#include "training_fixture.h"

namespace {

using training_test::TrainingTest;

class SetUpToolsTest : public TrainingTest {};

TEST_F(SetUpToolsTest, AimImportBuildsTheRigOnceAndCleanTakesItAway) {
    auto& character = world().CreateObject("character");
    auto& arm = world().CreateObject("arm", &character);
    auto& target = world().CreateObject("target", &character);
    auto& tool = character.AddComponent<game::MultiAimConstraintImport>();
    tool.nameObject = "rightAim";
    tool.constrainObject = &arm;
    tool.sourceObject = &target;
    tool.AddComponent();
    tool.nameObject = "leftAim";
    tool.AddComponent();

    ASSERT_TRUE(tool.rig);
    EXPECT_EQ(tool.rig->gameObject().name(), "rig");
    EXPECT_EQ(tool.rig->gameObject().parent(), &character);
    ASSERT_TRUE(tool.rigBuilder);
    ASSERT_EQ(tool.rigBuilder->layers.size(), 1u) << "one rig and one builder for both";
    EXPECT_TRUE(tool.rigBuilder->layers[0].active);
    auto& rigChildren = tool.rig->gameObject().children();
    ASSERT_EQ(rigChildren.size(), 2u);
    EXPECT_EQ(rigChildren[1]->name(), "leftAim") << "each new constraint comes last";
    ASSERT_TRUE(tool.multiAimConstraint);
    EXPECT_EQ(tool.multiAimConstraint->constrained.get(), &arm);
    ASSERT_EQ(tool.multiAimConstraint->sources.size(), 1u);
    EXPECT_EQ(tool.multiAimConstraint->sources[0].object.get(), &target);
    EXPECT_EQ(tool.multiAimConstraint->weight, 1);

    tool.Clean();
    EXPECT_FALSE(tool.rig);
    // The reference is empty right after Clean, but the children are counted a frame later, when
    // just the arm and the target are left.
    frame();
    EXPECT_EQ(character.children().size(), 2u) << "the rig object is gone";
    EXPECT_FALSE(character.GetComponent<engine::RigBuilder>());
}

TEST_F(SetUpToolsTest, LookAtPointsForwardAtTheTargetAndSetWrongMissesByADegree) {
    auto& cross = world().CreateObject("crosshair");
    auto& camera = world().CreateObject("camera");
    camera.transform().localPosition = {3, 0, 3};
    auto& look = cross.AddComponent<game::LookAt>();
    look.target = &camera;
    frame();
    glm::vec3 want = glm::normalize(glm::vec3(1, 0, 1));
    EXPECT_NEAR(glm::distance(cross.transform().forward(), want), 0, 1e-4);
    look.SetWrong();
    frame();
    // Rounding can lift the dot product of two unit vectors above 1, where acos gives NaN, hence
    // the min.
    float off = glm::degrees(std::acos(std::min(1.0f, glm::dot(cross.transform().forward(), want))));
    EXPECT_NEAR(off, 1, 1e-2);
    look.autoUpdate = false;
    // Following the target to straight ahead would turn the object by about 45 degrees, so an
    // unchanged angle shows that it did not move.
    camera.transform().localPosition = {0, 0, 5};
    frame();
    EXPECT_NEAR(off, glm::degrees(std::acos(std::min(1.0f, glm::dot(cross.transform().forward(), want)))),
                1e-3)
        << "switched off, it stays";
}

}  // namespace
