// The trainings' effects: the pooled ring, the touch bursts of a duel, the
// "+N" of a filled stat bar and the bursts replayed by events.
#include "game/training/effects.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "corelib/components.h"
#include "corelib/easy_pool.h"
#include "engine/content/templates.h"
#include "engine/render/particles.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/data/config_tables.h"
#include "game/progress/progress_fixture.h"
#include "game/training/components.h"
#include "varasset/vasset.h"

namespace {

using engine::SceneObject;

// Falls back to the working directory when STICKDUEL_SOURCE is unset, so without the variable the
// tests must run from the folder that holds "content".
std::filesystem::path ContentFolder() {
    const char* source = std::getenv("STICKDUEL_SOURCE");
    return std::filesystem::path(source ? source : ".") / "content";
}

class EffectsTest : public testing_support::GameTest {
protected:
    // A constructor can't use gtest's ASSERT macros, which return from the function, so each
    // template error is recorded as a non-fatal failure and loading goes on. The log is cleared
    // last so that a test's log checks see nothing from this setup.
    EffectsTest() {
        corelib::RegisterComponents();
        game::RegisterTrainingComponents();
        auto errors = engine::Templates::Current().LoadFolder(ContentFolder() / "templates");
        for (auto& e : errors) ADD_FAILURE() << e.what();
        corelib::EasyPool::Initialize();
        log_.Clear();
    }
    // The body runs before the members are destroyed, so components pointing at the events below
    // are cleared while those events still exist.
    ~EffectsTest() override { world().Clear(); }

    varasset::VEvent fight, stop, upgrade, levelUp;

    // The object stays inactive until the size and template id are set, so the component is never
    // enabled half configured. One frame then runs before the ring is handed to the test.
    game::EffectControl& Ring(int n, const std::string& templateId) {
        auto& o = world().CreateObject("Ring");
        o.SetActive(false);
        auto& ring = o.AddComponent<game::EffectControl>();
        ring.nEffect = n;
        ring.effectId = {templateId};
        o.SetActive(true);
        frame();
        return ring;
    }
};

TEST_F(EffectsTest, ARingOfTwoShownThreeTimesSendsTheFirstBackToThePool) {
    auto& ring = Ring(2, "Fx - Dust");
    auto& at = world().CreateObject("Foot").transform();
    auto& target = world().CreateObject("Target").transform();
    // The two points differ only in z, so the direction from foot to target is exactly (0, 0, 1);
    // the forward.z check relies on that.
    at.localPosition = {1, 0, 5};
    target.localPosition = {1, 0, 9};

    SceneObject* first = ring.GetEffect();
    SceneObject* second = ring.GetEffect();
    // With two slots, the calls fill slot 0, then slot 1, then wrap to slot 0, so this third one
    // displaces `first`. The GetEffect at the end takes slot 1 and displaces `second` in the same
    // way.
    ring.ShowEffect(&at, &target);
    SceneObject* third = ring.arrEffect[0].get();
    ASSERT_TRUE(first && second && third);
    EXPECT_NE(third, first);
    EXPECT_FALSE(first->activeSelf()) << "the first went back to its pool";
    EXPECT_TRUE(second->activeSelf());
    EXPECT_EQ(third->transform().position(), at.position());
    glm::vec3 forward = third->transform().forward();
    EXPECT_NEAR(forward.z, 1, 1e-5) << "turned toward the target";
    EXPECT_TRUE(third->GetComponent<engine::ParticleBurst>()->isPlaying());

    EXPECT_EQ(ring.GetEffect(), first) << "the pool hands the oldest idle copy out again";
    EXPECT_FALSE(second->activeSelf());
}

TEST_F(EffectsTest, APoolMissShowsNothingAndLeavesTheRingAsItWas) {
    auto& ring = Ring(2, "Fx - Nothing");
    ring.ShowEffect(&world().CreateObject("Foot").transform());
    // -1 is the cursor before anything has been shown: a failed fetch must not advance it, or the
    // next effect would skip a slot.
    EXPECT_EQ(ring._currenIndex, -1);
    EXPECT_FALSE(ring.arrEffect[0]);
    EXPECT_TRUE(log_.HasPrefix(engine::LogLevel::Warning, "Instantiate error for pool: Fx - Nothing"));
}

TEST_F(EffectsTest, TouchBurstsPlayOnlyInADuelAndTakeTheElementsInTurn) {
    auto& o = world().CreateObject("VfxTouch");
    o.SetActive(false);
    auto& touch = o.AddComponent<game::VFXTouchControl>();
    touch.elementTemplate = {"Fx - TouchBurst"};
    touch.actionUserFightBattle = &fight;
    touch.eventBattleStop = &stop;
    o.SetActive(true);
    frame();
    ASSERT_EQ(touch.pool.size(), 3u);
    EXPECT_EQ(touch.pool[2]->gameObject().name(), "vfxElement_2");

    auto playing = [&](size_t i) { return touch.pool[i]->particleSystemInGame->isPlaying(); };
    // This refused touch must not use up a number either: the first accepted tap below still
    // expects index 1.
    touch.PlayVFX({1, 2, 0});
    EXPECT_FALSE(playing(0) || playing(1) || playing(2)) << "outside a duel";

    fight.Trigger();
    glm::vec3 at[] = {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}};
    size_t expected[] = {1, 2, 0, 1};  // the counter starts past the first element
    for (int tap = 0; tap < 4; ++tap) {
        SCOPED_TRACE(tap);
        // Stopping everything first makes sure a playing burst comes from this tap. It matters
        // most on the fourth, which reuses element 1 from the first tap.
        touch.StopAllVFX();
        touch.PlayVFX(at[tap]);
        auto& e = *touch.pool[expected[tap]];
        EXPECT_TRUE(playing(expected[tap]));
        EXPECT_EQ(e.index, tap + 1);
        EXPECT_EQ(e.transform().localPosition, at[tap]);
    }
    // After four taps elements 0, 1 and 2 carry indices 3, 4 and 2, so sorting brings index 2 to
    // the front. The pool's order has changed from here on, which is why the last check covers all
    // three positions and not a particular one.
    touch.SortAll();
    EXPECT_EQ(touch.pool.front()->index, 2) << "least recently played first";

    stop.Trigger();
    touch.StopAllVFX();
    touch.PlayVFX({});
    EXPECT_FALSE(playing(0) || playing(1) || playing(2)) << "the duel is over";
}

TEST_F(EffectsTest, AnUpgradeTriggerPlaysTheLevelUpBurstOnceAfterALevelUp) {
    auto& o = world().CreateObject("UpgradeFx");
    auto& normal = world().CreateObject("Normal", &o).AddComponent<engine::ParticleBurst>();
    auto& special = world().CreateObject("Special", &o).AddComponent<engine::ParticleBurst>();
    o.SetActive(false);
    auto& trigger = o.AddComponent<game::EffectUpgradeTrigger>();
    trigger.eff = &normal;
    trigger.effLevelUp = &special;
    trigger.onTriggerEvent = &upgrade;
    trigger.onLevelUp = &levelUp;
    o.SetActive(true);

    struct Step {
        bool levelUpFirst;
        bool normalPlays, specialPlays;
    } steps[] = {{false, true, false}, {true, false, true}, {false, true, false}};
    // The third step repeats the first after a level-up has been used, proving that the level-up
    // is spent by one upgrade and doesn't stick.
    for (const Step& s : steps) {
        normal.Stop();
        special.Stop();
        if (s.levelUpFirst) levelUp.Trigger();
        upgrade.Trigger();
        EXPECT_EQ(normal.isPlaying(), s.normalPlays);
        EXPECT_EQ(special.isPlaying(), s.specialPlays);
    }
    // The last step left only the normal burst playing, so stopping that one is enough to start
    // from silence.
    o.SetActive(false);
    normal.Stop();
    levelUp.Trigger();
    upgrade.Trigger();
    EXPECT_FALSE(normal.isPlaying() || special.isPlaying()) << "a disabled trigger hears nothing";
}

class EffectTrainingTest : public testing_support::ProgressTest {
protected:
    EffectTrainingTest() {
        user_.Load();
        registry_._lstPlayerLevelAsset = &levels_;
        registry_._lstFightInfoAsset = &fights_;
        // Hp rises by 100 at each level and power by 10, except for 12 from level 4 to 5. The
        // uneven step lets the power cases tell the two missions apart.
        EXPECT_TRUE(
            levels_.FromTSV("level\thp\tpower\tid\n1\t100\t10\tx\n2\t200\t20\tx\n3\t300\t30\tx\n4\t400\t40\tx"
                            "\n5\t500\t52\tx"));
        // The player fights one level above the stage's enemy: 2 at mission 1
        // stage 1, 5 at mission 2 stage 1.
        EXPECT_TRUE(fights_.FromTSV(
            "mission\tstage\tsceneId\tenemyLevel\tmoneyReward\n1\t1\tw\t1\t0\n2\t1\tw\t4\t0"));
        info().missionInfo.mission = 2;
        info().missionInfo.stage = 1;
        auto& pill = world().CreateObject("EffectTraining");
        pill.AddComponent<engine::RectTransform>();
        effect_ = &pill.AddComponent<game::EffectTraining>();
        effect_->nUpgradeHP = &hpGains_;
        effect_->nUpgradePower = &powerGains_;
        auto& label = world().CreateObject("Text", &pill);
        label.AddComponent<engine::RectTransform>();
        effect_->text = &label.AddComponent<engine::Text>();
        target_ = &world().CreateObject("PlayerInfo").AddComponent<engine::RectTransform>();
    }
    // Clears the world while the gain counters, which the pill points to, are still alive.
    ~EffectTrainingTest() override { world().Clear(); }

    // The pill's text as it flies off after the `gain`-th stat level of `training`.
    std::string Fly(const std::string& training, int gain) {
        (training == "run" ? hpGains_ : powerGains_).Value(gain);
        // The counter has to be set before this call, since the text is worked out from it. The
        // text is read straight after, with no frame in between.
        effect_->MoveEffect(*target_, training, nullptr);
        return effect_->text->text;
    }

    game::ListPlayerLevelAsset levels_{"PlayerLevel"};
    game::ListFightInfoAsset fights_{"FightInfo"};
    varasset::IntAsset hpGains_, powerGains_;
    game::EffectTraining* effect_ = nullptr;
    engine::RectTransform* target_ = nullptr;
};

TEST_F(EffectTrainingTest, ThreeGainsAddUpToTheStagesWholeGain) {
    struct Case {
        int mission;
        const char* training;
        int shown;  // gains shown so far in the stage, this one included
        const char* pill;
    } cases[] = {
        {2, "run", 1, "+33"},  {2, "run", 2, "+33"},  {2, "run", 3, "+34"},  {2, "shoot", 1, "+4"},
        {2, "shoot", 2, "+4"}, {2, "shoot", 3, "+4"}, {1, "shoot", 1, "+3"}, {1, "shoot", 3, "+4"},
        {1, "run", 1, "+33"},  {2, "run", 4, "+0"},  // the fourth adds nothing: the figure is at the top
    };
    // Each pill is the difference between running totals rounded down, so the remainder lands on
    // the third gain. For 100 hp the totals are 33, 66 and 100, giving 33, 33 and 34; for 10 power
    // they are 3, 6 and 10, giving 3, 3 and 4. Twelve power divides evenly into 4 each.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "mission " << c.mission << " " << c.training << " gain " << c.shown);
        info().missionInfo.mission = c.mission;
        EXPECT_EQ(Fly(c.training, c.shown), c.pill);
    }
    EXPECT_EQ(log_.Count(engine::LogLevel::Warning), 0) << "the first stage has a level below its own";
    EXPECT_EQ(effect_->GetValueChange("swim"), 0);
    EXPECT_TRUE(log_.Has(engine::LogLevel::Warning, "Can't get value change in swim"));

    // A level the table truly lacks still says so.
    log_.Clear();
    // Level 3 is left out here, and the fight table below puts the enemy at level 2, so the
    // player's level is the missing 3. The pill then falls back to "+0" along with the warning.
    ASSERT_TRUE(
        levels_.FromTSV("level\thp\tpower\tid\n1\t100\t10\tx\n2\t200\t20\tx\n4\t400\t40\tx\n5\t500\t52\tx"));
    info().missionInfo.mission = 1;
    ASSERT_TRUE(fights_.FromTSV("mission\tstage\tsceneId\tenemyLevel\tmoneyReward\n1\t1\tw\t2\t0"));
    EXPECT_EQ(Fly("run", 1), "+0");
    EXPECT_TRUE(log_.Has(engine::LogLevel::Warning, "Don't have player level in 3"));
}

}  // namespace
