// The shoot training on the game's own range, stickman and targets, driven
// frame by frame: the free-hit budget without tapping, both hands and every
// target broken while tapping, the beat's timing, the slots in turn, buying
// ability, and the shipped targets and tables.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>
#include <set>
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

// One shot decision as the fire clock shows it: the clock starts again at
// every shot.
struct Decision {
    int frame;
    std::string state;
    game::ShootStatus hand;
};

// The player's tap rate held at `rate`, the smoothed rate already there:
// the beat is the clock's time over 1 + 10 x rate, eleven times shorter at 1.
TEST_F(ShootTest, TheBeatRunsUpToElevenTimesFasterWithTheTapRate) {
    Play(2.0f, 9);
    frames(2);
    struct Case {
        float rate;
        float interval;
    };
    for (Case c : {Case{0, 2.0f}, Case{0.5f, 2.0f / 6}, Case{1, 2.0f / 11}}) {
        SCOPED_TRACE(c.rate);
        training->userSpeedTap->Value(c.rate);
        training->m_curSpeed = c.rate;
        std::vector<int> at;
        float clock = training->m_timeCheckFire;
        for (int f = 0; f < 60 * 10 && at.size() < 4; ++f) {
            frame();
            if (training->m_timeCheckFire < clock) at.push_back(f);
            clock = training->m_timeCheckFire;
        }
        ASSERT_EQ(at.size(), 4u);
        for (size_t i = 2; i < at.size(); ++i)  // the first gap may start mid-beat
            EXPECT_NEAR((at[i] - at[i - 1]) / 60.0f, c.interval, 1.0f / 60 + 1e-4f) << "gap " << i;
    }
}

// The taps stop after the right-hand shot, before its half-beat is over:
// there is no left-hand shot; the easy right-hand one comes the frame the
// clock reaches the beat, as the left one would have.
TEST_F(ShootTest, TheRateFallingInTheSecondHalfBeatTurnsTheLeftShotIntoAnEasyRightOne) {
    Play(2.0f, 9);
    frames(2);
    training->userSpeedTap->Value(1);
    training->m_curSpeed = 1;
    std::vector<Decision> decided;
    int reachedBeat = -1;
    float clock = training->m_timeCheckFire;
    for (int f = 0; f < 60 * 10 && decided.size() < 3; ++f) {
        frame();
        float now = training->m_timeCheckFire;
        if (now < clock) decided.push_back({f, training->animController->state, hero->_status});
        if (now >= 2.0f && reachedBeat < 0) reachedBeat = f;
        clock = now;
        // Two frames into the half-beat after the first right-hand shot.
        if (decided.size() == 1 && decided[0].state == "stickman_shoot_right" && f == decided[0].frame + 2) {
            ASSERT_LT(now, 0.85f * 2.0f);
            training->userSpeedTap->Value(0);
            reachedBeat = -1;
        }
    }
    ASSERT_GE(decided.size(), 2u);
    ASSERT_EQ(decided[0].state, "stickman_shoot_right");
    EXPECT_EQ(decided[1].state, "stickman_shoot_easy");
    EXPECT_EQ(decided[1].hand, game::ShootStatus::Right);
    EXPECT_EQ(decided[1].frame, reachedBeat + 1) << "at once, not another half-beat later";
    if (decided.size() > 2) {
        EXPECT_EQ(decided[2].state, "stickman_shoot_easy");
    }
}

// A centre hit breaks the target; at the end of its break a fresh one from
// the pool takes the slot and the broken one goes back, so the range never
// holds more targets than its slots and the few waiting in the pool.
TEST_F(ShootTest, ABrokenTargetIsReplacedFromThePoolAndGoesBackToIt) {
    Play(1.0f, 40);
    game::TargetShoot* first = targets->lstTarget[0].get();
    std::set<game::TargetShoot*> seen;
    for (auto& t : targets->lstTarget) seen.insert(t.get());
    RunShots(1);
    EXPECT_EQ(first->stage, TargetStage::Breaking);
    EXPECT_EQ(targets->lstTarget[0].get(), first) << "it breaks in its slot first";
    tick(1.2);
    game::TargetShoot* fresh = targets->lstTarget[0].get();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, first);
    EXPECT_EQ(fresh->stage, TargetStage::Idle);
    EXPECT_TRUE(fresh->gameObject().activeInHierarchy());
    EXPECT_FALSE(first->gameObject().activeSelf()) << "back in its pool";
    for (int f = 0; f < 60 * 30 && shots.size() < 12; ++f) {
        frame();
        for (auto& t : targets->lstTarget) seen.insert(t.get());
    }
    ASSERT_EQ(shots.size(), 12u);
    for (auto& s : shots) EXPECT_TRUE(s.hit);
    EXPECT_LE(seen.size(), 2 * targets->lstTrans.size()) << "a dozen breaks, the pool reused";
    EXPECT_EQ(log_.Count(engine::LogLevel::Warning), 0);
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

// A target id that does not exist, an exercise level without targets (a
// warning) or a world without slots leaves things as they were; a beat of zero still lets the frames end; a
// shooter without an animation driver says so.
TEST_F(ShootTest, BadInputLeavesTheSlotsAsTheyWere) {
    Play(1.2f, 1);
    game::TargetShoot* before = targets->lstTarget[1].get();
    targets->lstTargetId = {"target_that_does_not_exist"};
    targets->LoadTarget(1);
    EXPECT_EQ(targets->lstTarget[1].get(), before);
    ShootLevel("exercise", 0);  // a level the table gives no targets
    log_.Clear();
    targets->ResetListTargetId();
    EXPECT_EQ(log_.Texts(engine::LogLevel::Warning),
              std::vector<std::string>{"No target for exercise level 0 of the shoot training"});
    targets->LoadTarget(1);
    EXPECT_EQ(targets->lstTarget[1].get(), before);

    // A beat of nothing: one shot a frame at most, never a frame that does not end.
    Asset<varasset::FloatAsset>("Game.WaitTimeShoot").Value(0);
    int decided = 0;
    for (int f = 0; f < 120; ++f) {
        float clock = training->m_timeCheckFire;
        frame();
        if (training->m_timeCheckFire <= clock) ++decided;  // set back, or back to one frame's worth
    }
    EXPECT_GT(decided, 20);
    EXPECT_LE(decided, 120);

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
