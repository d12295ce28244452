/*
 * Drives a character's animation controller through loading, state changes, blends, the jump lift
 * and state reports from a shared channel. The fixture hands over a character that has already
 * been started with a model and a state; a test then changes it, advances time with tick or frame,
 * and reads the animator, the tween or the offset. Loading comes first because the animator and
 * the arm constraints arrive with the model. Reports name a state by its hash and an animator by
 * its slot, and the controller turns the hash back into a name through a list.
 */
#include "game/training/character_state_anim_controller.h"

#include "corelib/collections.h"
#include "corelib/prefab_module.h"
#include "engine/tween/tween.h"
#include "game/training/character_jump_offset.h"
#include "training_fixture.h"
#include "varasset/vasset.h"

namespace {

using engine::LogLevel;
using game::CharacterStateAnimController;
using training_test::TrainingTest;

class ControllerTest : public TrainingTest {
protected:
    ControllerTest() {
        status_.onChange = &onStatus_;
        names_.list = {"stickman_hit", "stickman_die"};
    }
    // Declared before the asset that points to it, so the event is built first and destroyed last.
    varasset::VEvent onStatus_{"onStatus"};
    varasset::StringAsset status_{"status"};
    corelib::StringCollector names_{"states"};
};

TEST_F(ControllerTest, LoadingTakesTheModelsPartsAndSwitchesTheRigOff) {
    auto& c = Character();
    ASSERT_TRUE(c.IsLoaded());
    ASSERT_TRUE(c.animator());
    EXPECT_EQ(c.animator()->currentState(), "stickman_idle");
    EXPECT_EQ(c.View->transform().parent(), &c.animTransformWrapper->transform())
        << "the model sits under the wrapper";
    EXPECT_EQ(c.animTransformWrapper->gameObject().name(), "WraperTransform");
    EXPECT_FALSE(c.animTransformWrapper->enabled());
    EXPECT_TRUE(c.animationEvent && c.targetAim && c.targetShot && c.rightAim && c.leftAim);
    ASSERT_TRUE(c.rig);
    EXPECT_EQ(c.rig->weight, 0);
    EXPECT_EQ(c._blendRun_AnimHash, engine::Animator::StringToHash("blendRun"));

    // Starts a character that is already loaded. The start must notice this, or the wrapper would
    // gain a second model.
    c.StartComponent();
    EXPECT_EQ(c.animTransformWrapper->gameObject().children().size(), 1u) << "loaded once";
    EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(ControllerTest, AModelThatDoesNotLoadLeavesItLoadedWithoutAnAnimator) {
    auto& c = Character("no such model");
    // A failed load still counts as loaded, so IsLoaded() does not promise an animator; code that
    // needs one has to test animator() itself.
    EXPECT_TRUE(c.IsLoaded());
    EXPECT_FALSE(c.animator());
    // Empties the log so that the warning found below can come only from SetAnimState.
    log_.Clear();
    c.SetAnimState("stickman_hit", false);
    EXPECT_TRUE(log_.Has(LogLevel::Warning, "_animator shouldn't be null"));
    c.AddEvent("shoot", varasset::Listener("k", [] {}));  // no hub: nothing, no crash
}

TEST_F(ControllerTest, ARequestForTheCurrentStateWithBlanksChangesNothingUnlessForced) {
    auto& c = Character("stickman", "stickman_hit");
    engine::Animator& a = *c.animator();
    // Moves the clip away from its start, so that an untouched time and a restart at 0 can be told
    // apart.
    tick(0.2);
    float played = a.stateTime();
    ASSERT_GT(played, 0.1f);
    // With true as the second argument a request for the current state is dropped; with false, as
    // in the next call, it is played again.
    c.SetAnimState("  stickman_hit\t", true);
    EXPECT_EQ(a.stateTime(), played) << "the trimmed name is the current state: nothing happens";
    c.SetAnimState("stickman_hit", false);
    EXPECT_EQ(a.stateTime(), 0) << "forced: the animator plays it again from the start";
    EXPECT_EQ(c.state, "stickman_hit");

    c.SetAnimState("", false);
    EXPECT_TRUE(log_.Has(LogLevel::Warning, "!!!Input state shouldn't be null or empty!"));
    EXPECT_EQ(c.state, "stickman_hit");

    // A state the animator does not have: its warning, and the model plays on.
    log_.Clear();
    c.SetAnimState("stickman_dance", false);
    ASSERT_EQ(log_.Texts(LogLevel::Warning).size(), 1u);
    EXPECT_NE(log_.Texts(LogLevel::Warning)[0].find("no state named stickman_dance"), std::string::npos);
    EXPECT_EQ(a.currentState(), "stickman_hit");
    tick(0.1);
    EXPECT_EQ(a.currentState(), "stickman_hit");
}

TEST_F(ControllerTest, RunBlendTweensOverAThirdOfASecondAndNotAgainAtItsEnd) {
    auto& c = Character("stickman", "stickman_run");
    engine::Animator& a = *c.animator();
    c.SetBlendRun(1);
    // Halfway through, at 0.15 s, the value lies between 0.3 and 1; after 0.3 s in total it is
    // exactly 1 and the tween has ended. The tween is looked up by the animator, which is its
    // target.
    tick(0.15);
    EXPECT_GT(a.GetFloat("blendRun"), 0.3f);
    EXPECT_LT(a.GetFloat("blendRun"), 1);
    tick(0.15);
    EXPECT_EQ(a.GetFloat("blendRun"), 1);
    EXPECT_FALSE(engine::Tween::IsTweening(&a));
    c.SetBlendRun(1);
    EXPECT_FALSE(engine::Tween::IsTweening(&a)) << "already there: no tween";
}

TEST_F(ControllerTest, TheSecondAimBlendToTheSameEndDoesNothingWhileTheFirstRuns) {
    auto& c = Character();
    engine::Animator& a = *c.animator();
    c.SetBlendAim(1);
    // Keeps the first tween's handle: if it is still the stored one and still active after the
    // second call, nothing was restarted. The blend then reaches 1 at 0.1 + 0.2 = 0.3 s, counted
    // from the first call.
    engine::Tween first = c._tweenBlendAim;
    EXPECT_EQ(c.rightAim->weight, 1) << "aiming raises the right arm's constraint";
    EXPECT_EQ(c.leftAim->weight, 0);
    tick(0.1);
    c.SetBlendAim(1);
    EXPECT_EQ(c._tweenBlendAim, first);
    EXPECT_TRUE(first.IsActive()) << "not restarted, not cut short";
    tick(0.2);
    EXPECT_EQ(a.GetFloat("blendAim"), 1);
}

TEST_F(ControllerTest, AJumpStateLiftsByTheParabolaAndAnyOtherStateDropsItAtOnce) {
    auto& c = Character("stickman", "stickman_run");
    auto& jump = c.gameObject().AddComponent<game::CharacterJumpOffset>();
    jump.lstAnimId = {"stickman_run_jump"};
    // A parabola that is 0 at both ends and 2 in the middle follows y = 4 * height * t * (1 - t),
    // with t the elapsed share of the duration. At 0.25 s t is 0.5 and y is 2; at 0.1 s t is 0.2
    // and y is 4 * 2 * 0.2 * 0.8 = 1.28, hence the later check for more than 1.
    jump.duration = 0.5f;
    jump.height = 2;
    c.animOffset = &jump;

    c.SetAnimState("stickman_run_jump", false);
    EXPECT_EQ(jump.y, 0) << "the first frame is at the ground";
    tick(0.25);
    EXPECT_NEAR(jump.y, 2, 1e-4);
    tick(0.25);
    EXPECT_EQ(jump.y, 0);
    tick(0.1);
    EXPECT_EQ(jump.y, 0) << "over, it stays down";

    c.SetAnimState("stickman_run_jump", false);
    tick(0.1);
    EXPECT_GT(jump.y, 1);
    c.SetAnimState("stickman_run", false);
    EXPECT_EQ(jump.y, 0);
    // Lets time pass after the drop, since a jump routine still running would lift the offset
    // again here.
    tick(0.1);
    EXPECT_EQ(jump.y, 0) << "its routine was stopped";
}

TEST_F(ControllerTest, ResetLoadDropsTheModelAndTheNextStartLoadsANewOne) {
    auto& c = Character("stickman", "stickman_die");
    engine::SceneObject* first = &c.View->gameObject();
    c.ResetLoad();
    EXPECT_FALSE(c.IsLoaded());
    EXPECT_FALSE(c.View);
    // The requested state outlives the reset, unlike the model and the loaded flag.
    EXPECT_EQ(c.state, "stickman_die");
    c.modelId = "stickman_enemy";
    c.StartComponent();
    ASSERT_TRUE(c.View);
    EXPECT_NE(&c.View->gameObject(), first);
    EXPECT_EQ(c.View->gameObject().name(), "stickman_enemy");
    frame();
    EXPECT_EQ(c.animTransformWrapper->gameObject().children().size(), 1u) << "the old model is gone";
}

TEST_F(ControllerTest, AStateReportPlaysTheListedStateForThisAnimatorOnly) {
    auto& c = Character();
    c.collectionState = &names_;
    c.statusStateCurrent = &status_;
    c.OnEnable();  // enabled before the channel was set
    // Writes a report as hash, "<", slot: a hash of 123 for slot 7 becomes "123<7". A hash cannot
    // be turned back into a name by itself, so the controller needs the list in names_.
    auto report = [&](const char* state, long long id) {
        status_.Value(std::to_string(engine::Animator::StringToHash(state)) + "<" + std::to_string(id));
    };
    long long mine = c.animator()->slot();
    // The state is in the list, so the slot, one above this animator's, is the only reason to
    // ignore the report.
    report("stickman_hit", mine + 1);
    EXPECT_EQ(c.state, "stickman_idle") << "another animator's report";
    report("stickman_idle", mine);
    EXPECT_EQ(c.state, "stickman_idle");
    report("stickman_die", mine);
    EXPECT_EQ(c.state, "stickman_die") << "found in the list by its hash";
    EXPECT_TRUE(c.animator()->IsInState("stickman_die"));
    // The fixture's members are destroyed before its base, so a controller left in the world would
    // hold pointers to a dead channel and list.
    world().Clear();  // before the channel goes
}

}  // namespace
