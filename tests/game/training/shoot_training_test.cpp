// The shoot training on the game's own range, stickman and targets, driven
// frame by frame: the free-hit budget without tapping, both hands and every
// target broken while tapping, the beat's timing, the slots in turn, buying
// ability, and the shipped targets and tables.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "corelib/prefab_module.h"
#include "engine/anim/animator.h"
#include "engine/content/templates.h"
#include "engine/content/tree.h"
#include "engine/core/world.h"
#include "game/battle/content_fixture.h"
#include "game/battle/gun_man.h"
#include "game/training/anim_events.h"
#include "game/training/character_state_anim_controller.h"
#include "game/training/look_at.h"
#include "game/training/tap_control.h"
#include "game/training/target_shoot.h"
#include "game/training/ts_controller.h"
#include "game/training/vfx_aim.h"

namespace {

using game::TargetStage;

struct Shot {
    float time;
    std::string state;
    game::ShootStatus hand;
    bool hit;
    int slot;           // of the aim point
    TargetStage stage;  // of the target aimed at
    int budget;         // free hits left once the shot is counted
};

class ShootTest : public testing_support::ContentTest {
protected:
    // The training's objects as the game scene carries them, then StandardAlone.
    void Play(float beat, int ability) {
        Asset<varasset::FloatAsset>("Game.WaitTimeShoot").Value(beat);
        ShootLevel("ability", ability);
        ShootLevel("exercise", 1);
        auto scene = engine::ReadContentJson(std::string(std::getenv("STICKDUEL_SOURCE")) +
                                             "/examples/shoot_training/shoot_training.json");
        engine::BuildTree(scene["objects"], nullptr, {"shoot_training.json", "/objects"});
        training = world().Find("TrainingShoot")->GetComponent<game::TS_Controller>();
        frame();
        training->StandardAlone();
        hero = training->hero.get();
        targets = training->targetShootManger.get();
        ASSERT_NE(training->animController.get(), nullptr);
        ASSERT_EQ(targets->lstTarget.size(), 3u);
        training->animController->AddEvent("shoot", varasset::Listener(this, "probe", [this] { Record(); }));
        start = engine::GameTime().time;
    }

    void Record() {
        engine::SceneObject* aim = training->animController->targetAim.get();
        glm::vec3 at = aim->transform().position();
        Shot s{engine::GameTime().time - start,
               training->animController->state,
               hero->_status,
               varasset::ValueOf(training->trainingStepResult),
               -1,
               TargetStage::Idle,
               training->m_nHitShoot};
        float best = 1e9f;
        for (size_t i = 0; i < targets->lstTrans.size(); ++i) {
            glm::vec3 slot = targets->lstTrans[i]->transform().position();
            float d = std::abs(slot.x - at.x);
            if (d < best) best = d, s.slot = static_cast<int>(i);
        }
        if (auto* t = targets->lstTarget[static_cast<size_t>(s.slot)].get()) s.stage = t->stage;
        shots.push_back(s);
    }

    // With `tapping`, the player taps the tap area every frame.
    void RunShots(size_t n, bool tapping = false, double limit = 30) {
        for (double t = 0; shots.size() < n && t < limit; t += 1.0 / 60) {
            if (tapping) training->_controlTapTap->HandleUseTap();
            frame();
        }
        ASSERT_GE(shots.size(), n);
    }

    game::TS_Controller* training = nullptr;
    game::GunMan* hero = nullptr;
    game::TargetShootManger* targets = nullptr;
    std::vector<Shot> shots;
    float start = 0;
};

// Ability 0 is a budget of one free hit: centre (the target breaks), edge
// (it wobbles and the budget is back), centre, and so on; always the slow
// right-hand shot.
TEST_F(ShootTest, WithoutTappingTheBudgetAllowsOneCentreHitThenAnEdge) {
    Play(1.2f, 0);
    EXPECT_EQ(training->m_TotalHitShoot, 1);
    RunShots(5);
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE("shot " + std::to_string(i));
        bool centre = i % 2 == 0;
        EXPECT_EQ(shots[i].hit, centre);
        EXPECT_EQ(shots[i].stage, centre ? TargetStage::Breaking : TargetStage::Shot);
        EXPECT_EQ(shots[i].budget, centre ? 0 : 1);
        EXPECT_EQ(shots[i].state, "stickman_shoot_easy");
        EXPECT_EQ(shots[i].hand, game::ShootStatus::Right);
    }
}

// Tapping: every shot a centre hit that breaks its target, right and left in
// turn, the budget untouched, the slots shot at one after the other.
TEST_F(ShootTest, TappingBreaksEveryTargetWithBothHandsInTurn) {
    Play(1.2f, 1);
    ASSERT_NE(training->_controlTapTap.get(), nullptr);
    RunShots(7, true);
    for (size_t i = 0; i < 7; ++i) {
        SCOPED_TRACE("shot " + std::to_string(i));
        bool right = i % 2 == 0;
        EXPECT_TRUE(shots[i].hit);
        EXPECT_EQ(shots[i].stage, TargetStage::Breaking);
        EXPECT_EQ(shots[i].state, right ? "stickman_shoot_right" : "stickman_shoot_left");
        EXPECT_EQ(shots[i].hand, right ? game::ShootStatus::Right : game::ShootStatus::Left);
        EXPECT_EQ(shots[i].budget, 2);
        EXPECT_EQ(shots[i].slot, static_cast<int>(i % 3)) << "a centre hit moves on, the fourth wraps";
    }
    EXPECT_LT(shots[6].time - shots[5].time, 0.5f) << "the beat runs faster";
}

// A beat of 1 s without tapping: the crosshair flies in over the next target
// 0.85 s after a shot is decided, and the next shot follows 1 s after it.
TEST_F(ShootTest, TheCrosshairComesAtEightyFivePercentOfTheBeat) {
    Play(1.0f, 9);
    auto crosshairsOn = [this] {
        int on = 0;
        for (auto& t : targets->lstTarget)
            if (t && t->m_vfxAim && t->m_vfxAim->m_lookAt && t->m_vfxAim->m_lookAt->autoUpdate) ++on;
        return on;
    };
    std::vector<float> decided, aimed;
    int budget = training->m_nHitShoot, on = crosshairsOn();
    for (int f = 0; f < 60 * 4; ++f) {
        frame();
        float now = engine::GameTime().time - start;
        if (training->m_nHitShoot < budget) decided.push_back(now);
        if (crosshairsOn() > on) aimed.push_back(now);
        budget = training->m_nHitShoot;
        on = crosshairsOn();
    }
    ASSERT_GE(decided.size(), 3u);
    const float frameTime = 1.0f / 60, slack = 1e-3f;
    for (size_t i = 1; i < decided.size(); ++i)
        EXPECT_NEAR(decided[i] - decided[i - 1], 1.0f, frameTime + slack);
    // The first crosshair (before the first shot), then one after each centre hit.
    ASSERT_GE(aimed.size(), 3u);
    for (size_t i = 1; i < 3; ++i) {
        float late = aimed[i] - decided[i - 1];
        EXPECT_GE(late, 0.85f - slack);
        EXPECT_LE(late, 0.85f + frameTime + slack);
    }
}

// Buying ability raises the free hits left by the difference of the
// budgets, counted from 0 when the count had gone below it.
TEST_F(ShootTest, BuyingAbilityAddsTheDifferenceOfTheBudgets) {
    Play(1.2f, 0);
    struct Case {
        int left, total, ability, want;
    };
    for (Case c : {Case{-1, 1, 3, 3}, Case{1, 1, 3, 4}, Case{2, 3, 1, 1}}) {
        training->m_nHitShoot = c.left;
        training->m_TotalHitShoot = c.total;
        ShootLevel("ability", c.ability);
        Asset<varasset::VEvent>("Game.OnUpgrade").Trigger();
        EXPECT_EQ(training->m_TotalHitShoot, c.ability + 1);
        EXPECT_EQ(training->m_nHitShoot, c.want) << c.left << " left of " << c.total;
    }
}

// A target id that does not exist, or a world without slots, leaves things
// as they were; a shooter without an animation driver says so.
TEST_F(ShootTest, BadInputLeavesTheSlotsAsTheyWere) {
    Play(1.2f, 1);
    game::TargetShoot* before = targets->lstTarget[1].get();
    targets->lstTargetId = {"target_that_does_not_exist"};
    targets->LoadTarget(1);
    EXPECT_EQ(targets->lstTarget[1].get(), before);
    targets->lstTargetId.clear();
    targets->LoadTarget(1);
    EXPECT_EQ(targets->lstTarget[1].get(), before);

    auto& bare = world().CreateObject("Bare").AddComponent<game::TargetShootManger>();
    bare.Init(nullptr);
    EXPECT_EQ(bare.GetTarget(), nullptr);
    EXPECT_EQ(bare.GetTransTarget(), nullptr);
    EXPECT_EQ(bare.GetTransTarget(true), nullptr);
    bare.Hit(true);

    auto& lone = world().CreateObject("Lone");
    auto& controller = lone.AddComponent<game::TS_Controller>();
    controller.hero = &lone.AddComponent<game::GunMan>();
    log_.Clear();
    controller.LoadCharacter();
    EXPECT_TRUE(
        log_.Has(engine::LogLevel::Warning, "CharacterStateAnimController in training shoot not found"));
    frames(3);
}

// Every exercise level the training can reach has targets, and every target
// template has what the training asks of it.
TEST_F(ShootTest, ShippedTargetsCoverEveryExerciseLevel) {
    auto& table = Asset<game::ListExerciseUpgradeInfoAsset>("ExerciseUpgradeShoot");
    auto& require = Asset<game::ListTrainingRequireAsset>("TrainingRequire");
    int top = 1;
    for (int i = 0; i < require.Count(); ++i)
        if (require[i].trainingId == "shoot") top = std::max(top, require[i].exercise + 1);
    std::vector<std::string> all;
    for (int level = 1; level <= top; ++level) {
        auto ids = table.GetObstacleId(level);
        ASSERT_TRUE(ids && !ids->empty()) << "no targets at exercise level " << level;
        for (auto& id : *ids)
            if (std::find(all.begin(), all.end(), id) == all.end()) all.push_back(id);
    }
    EXPECT_EQ(all.size(), static_cast<size_t>(table.Count())) << "every row is reached";
    for (auto& id : all) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(engine::Templates::Current().Has(id));
        auto* view = corelib::PrefabModule::Load(id, nullptr);
        ASSERT_NE(view, nullptr);
        auto* animator = view->GetElementT<engine::Animator>("animator");
        ASSERT_NE(animator, nullptr);
        for (const char* state :
             {"Target Shoot Idle", "Target Shoot Left", "Target Shoot Right", "Target Shoot Break"})
            EXPECT_GE(animator->controller()->FindState(state), 0) << state;
        EXPECT_NE(view->GetElementT<game::AnimEvents>("animEvent"), nullptr);
        auto* aims = view->GetElementT<corelib::PrefabModule>("aims");
        ASSERT_NE(aims, nullptr);
        EXPECT_EQ(aims->GetElementsT<engine::SceneObject>("lstAim")->size(), 4u);
        auto* cross = view->GetElementT<engine::SceneObject>("crosshair");
        ASSERT_NE(cross, nullptr);
        auto* crossAnimator = cross->GetComponent<engine::Animator>();
        ASSERT_NE(crossAnimator, nullptr);
        EXPECT_TRUE(crossAnimator->HasParameter("show") && crossAnimator->HasParameter("hide"));
        world().Destroy(view->gameObject());
    }
    EXPECT_EQ(log_.Count(engine::LogLevel::Warning), 0);
}

}  // namespace
