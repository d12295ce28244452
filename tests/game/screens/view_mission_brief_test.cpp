// The mission brief on its shipped template: the title and the map of the
// mission being played, the stage buttons' level indexes, the player's
// figures climbing in thirds toward the level he fights at (the same the
// player info shows and the duel fights with), the green and red of who is
// ahead, a looked-at stage's enemy, and the fight and close buttons
// with the interstitial counter.
#include "game/screens/view_mission_brief.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corelib/visual_state.h"
#include "engine/anim/animator.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "game/battle/duel_player.h"
#include "game/data/campaign.h"
#include "game/data/config_tables.h"
#include "game/progress/game_utilities.h"
#include "game/progress/training_require.h"
#include "game/progress/user_info.h"
#include "game/screens/view_player_info.h"
#include "tests/game/screens/brief_search_fixture.h"
#include "varasset/vasset.h"
#include "varasset/vevent.h"

namespace {

using engine::LogLevel;
using game::ViewMissionBrief;

const engine::Color kRed = ViewMissionBrief::kBehind;
const engine::Color kGreen = ViewMissionBrief::kAhead;

class MissionBriefTest : public testing_support::BriefSearchTest {
protected:
    // The screen goes before the events it listens to.
    ~MissionBriefTest() override { world().Clear(); }
    ViewMissionBrief& Build() {
        brief_ = &Screen<ViewMissionBrief>("MissionBrief", 50, [this](ViewMissionBrief& b) {
            b.actionUserFightBattle = &fight_;
            b.showViewMission = &show_;
            b.playerInfo = Asset<game::DuelPlayerAsset>("Duel.Player");
            b.enemyInfo = Asset<game::DuelPlayerAsset>("Duel.Enemy");
            b.nUpgradeHP = &upHp_;
            b.nUpgradePower = &upPower_;
        });
        brief_->StartComponent();
        return *brief_;
    }
    // Mission 2 stage 3 fights enemy level 7: the player climbs from player
    // level 7 to 8.
    void Tables(int prevHp, int curHp, int prevPower, int curPower, int enemyHp, int enemyPower) {
        std::string players = "level\thp\tpower\tid";
        std::string enemies = "level\thp\tpower\tid";
        for (int level = 1; level <= 8; ++level) {
            int hp = level == 7 ? prevHp : level == 8 ? curHp : 50 * level;
            int power = level == 7 ? prevPower : level == 8 ? curPower : 5 * level;
            players += "\n" + std::to_string(level) + "\t" + std::to_string(hp) + "\t" +
                       std::to_string(power) + "\tavatar_hero";
            int eHp = level == 7 ? enemyHp : 40 * level;
            int ePower = level == 7 ? enemyPower : 4 * level;
            enemies += "\n" + std::to_string(level) + "\t" + std::to_string(eHp) + "\t" +
                       std::to_string(ePower) + "\tenemy_gunman_02";
        }
        ASSERT_TRUE(Asset<game::ListPlayerLevelAsset>("PlayerLevel")->FromTSV(players));
        ASSERT_TRUE(Asset<game::ListPlayerLevelAsset>("EnemyLevel")->FromTSV(enemies));
    }
    void Show() {
        show_.Trigger();
        frame();
    }

    varasset::VEvent fight_, show_, showInfo_;
    varasset::IntAsset upHp_{"Test.NUpgradeHP"}, upPower_{"Test.NUpgradePower"};
    ViewMissionBrief* brief_ = nullptr;
};

TEST_F(MissionBriefTest, MissionTwoStageThreeShowsItsTitleMapAndStageLevels) {
    ASSERT_TRUE(loaded_);
    At(2, 3);
    ViewMissionBrief& b = Build();
    Show();
    EXPECT_EQ(b.stageText()->text, "MISSION 2 - THE GHOST TOWN");
    EXPECT_EQ(b.vsMap()->state(), 2);
    EXPECT_EQ(b.vsStagePosition()->state(), 2);
    EXPECT_EQ(b.animator()->currentState(), "Mission Show");
    ASSERT_EQ(b.stageButtons().size(), 4u);

    // Each stage button looks at its own level (5..8): the enemy of the
    // current one (7) comes back, any other one is hidden as "????"; the
    // marker follows the tapped button.
    struct Tap {
        int button;
        bool unknown;
    } taps[] = {{0, true}, {1, true}, {3, true}, {2, false}};
    for (const Tap& t : taps) {
        SCOPED_TRACE("stage button " + std::to_string(t.button));
        b.stageButtons()[t.button]->onClick.Invoke();
        EXPECT_EQ(b.vsStagePosition()->state(), t.button);
        EXPECT_EQ(b.hpEnemyText()->text == "????", t.unknown);
        EXPECT_EQ(b.powerEnemyText()->text == "????", t.unknown);
    }
    EXPECT_EQ(log_.Count(LogLevel::Error), 0);
}

// The player's shown figure climbs from the level below the one he fights
// at to that one by a third per stat level bought, in whole steps.
TEST_F(MissionBriefTest, PlayerFiguresClimbInThirdsTowardTheLevelHeFightsAt) {
    At(2, 3);
    struct Case {
        int prev, cur, bought, shown;
    } cases[] = {
        {100, 160, 0, 100}, {100, 160, 1, 120}, {100, 160, 2, 140}, {100, 160, 3, 160},
        {100, 160, 7, 160}, {100, 101, 2, 100}, {100, 101, 3, 101}, {160, 100, 1, 140},
    };
    Tables(100, 160, 10, 16, 1, 1);
    ViewMissionBrief& b = Build();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.prev) + " -> " + std::to_string(c.cur) + " after " +
                     std::to_string(c.bought));
        Tables(c.prev, c.cur, c.prev, c.cur, 1, 1);
        upHp_.Value(c.bought);
        upPower_.Value(c.bought);
        Show();
        EXPECT_EQ(b.hpPlayerText()->text, std::to_string(c.shown));
        EXPECT_EQ(b.powerPlayerText()->text, std::to_string(c.shown));
    }
}

// Mission 1 stage 2 on the shipped tables, with the gains the scene shares:
// the brief and the player info show the figures the duel then fights with,
// untrained, halfway and trained; once trained he is level with the enemy's
// damage and ahead in health, and the brief says so in green.
TEST_F(MissionBriefTest, TheBriefAndThePlayerInfoShowWhatTheDuelFightsWith) {
    ASSERT_TRUE(loaded_);
    At(1, 2);
    auto* healthGains = Asset<varasset::IntAsset>("Game.NUpgradeHP");
    auto* damageGains = Asset<varasset::IntAsset>("Game.NUpgradePower");
    auto* duel = Asset<game::DuelPlayerAsset>("Duel.Player");
    ASSERT_TRUE(healthGains && damageGains && duel);
    brief_ = &Screen<ViewMissionBrief>("MissionBrief", 50, [&](ViewMissionBrief& b) {
        b.showViewMission = &show_;
        b.playerInfo = duel;
        b.enemyInfo = Asset<game::DuelPlayerAsset>("Duel.Enemy");
        b.nUpgradeHP = healthGains;
        b.nUpgradePower = damageGains;
    });
    brief_->StartComponent();
    auto& info = Screen<game::ViewPlayerInfo>("PlayerInfo", 60, [&](game::ViewPlayerInfo& v) {
        v.templateId = {"Screen - PlayerInfo"};
        v.showViewPlayerInfo = &showInfo_;
        v.nUpgradeHP = healthGains;
        v.nUpgradePower = damageGains;
    });
    struct Case {
        int gains;
        const char *hp, *damage;
        engine::Color hpColour, damageColour;
    } cases[] = {
        {0, "180", "36", kGreen, kRed}, {2, "200", "40", kGreen, kRed}, {3, "210", "42", kGreen, kGreen}};
    for (const Case& c : cases) {
        SCOPED_TRACE("gains " + std::to_string(c.gains));
        healthGains->Value(c.gains);
        damageGains->Value(c.gains);
        Show();
        showInfo_.Trigger();
        duel->ResetInfo();  // as a fight request refills it
        EXPECT_EQ(brief_->hpPlayerText()->text, c.hp);
        EXPECT_EQ(brief_->powerPlayerText()->text, c.damage);
        EXPECT_EQ(info.hpText()->text, c.hp);
        EXPECT_EQ(info.damageText()->text, c.damage);
        EXPECT_EQ(std::to_string(duel->Value()->hp), c.hp);
        EXPECT_EQ(std::to_string(duel->Value()->damage), c.damage);
        EXPECT_EQ(brief_->hpPlayerText()->color, c.hpColour);
        EXPECT_EQ(brief_->powerPlayerText()->color, c.damageColour);
    }
}

// Green for the fighter ahead (or level), red for the one behind; health and
// damage compared apart.
TEST_F(MissionBriefTest, WhoIsAheadIsGreenAndWhoIsBehindRedForHealthAndDamageApart) {
    At(2, 3);
    struct Case {
        int enemyHp, enemyPower;
        engine::Color playerHp, enemyHpColour, playerPower, enemyPowerColour;
    } cases[] = {
        {160, 16, kGreen, kRed, kGreen, kRed},  // level: the player's green
        {161, 15, kRed, kGreen, kGreen, kRed},
        {159, 17, kGreen, kRed, kRed, kGreen},
    };
    Tables(100, 160, 10, 16, 1, 1);
    ViewMissionBrief& b = Build();
    upHp_.Value(3);
    upPower_.Value(3);
    for (const Case& c : cases) {
        SCOPED_TRACE("enemy " + std::to_string(c.enemyHp) + "/" + std::to_string(c.enemyPower));
        Tables(100, 160, 10, 16, c.enemyHp, c.enemyPower);
        Show();
        EXPECT_EQ(b.hpEnemyText()->text, std::to_string(c.enemyHp));
        EXPECT_EQ(b.hpPlayerText()->color, c.playerHp);
        EXPECT_EQ(b.hpEnemyText()->color, c.enemyHpColour);
        EXPECT_EQ(b.powerPlayerText()->color, c.playerPower);
        EXPECT_EQ(b.powerEnemyText()->color, c.enemyPowerColour);
    }
}

// Looking at another stage hides that enemy's figures and shuts the fight;
// the player's figures and every colour stay; the current stage brings the
// enemy and the open fight back.
TEST_F(MissionBriefTest, ALookedAtStageShowsUnknownFiguresAndShutsTheFightUntilTheCurrentIsTapped) {
    At(1, 2);
    TrainEverything();
    ViewMissionBrief& b = Build();
    Show();
    // Mission 1 stage 2 fights enemy level 2: the player, untrained since the
    // last duel, at level 2 on his way to 3.
    const auto* playerNow = Asset<game::ListPlayerLevelAsset>("PlayerLevel")->GetPlayerLevel(2);
    const auto* enemy2 = Asset<game::ListPlayerLevelAsset>("EnemyLevel")->GetInfo(2);
    ASSERT_TRUE(playerNow && enemy2);
    EXPECT_EQ(b.hpPlayerText()->text, std::to_string(playerNow->hp));
    EXPECT_EQ(b.hpEnemyText()->text, std::to_string(enemy2->hp));
    EXPECT_EQ(b.powerEnemyText()->text, std::to_string(enemy2->power));
    EXPECT_EQ(b.vsFight()->state(), 1) << "every stat trained: the fight is open";
    const engine::Color hpColour = b.hpPlayerText()->color;

    b.OnClickStage(4);
    EXPECT_EQ(b.hpEnemyText()->text, "????");
    EXPECT_EQ(b.powerEnemyText()->text, "????");
    EXPECT_EQ(b.vsFight()->state(), 0);
    EXPECT_EQ(b.hpPlayerText()->text, std::to_string(playerNow->hp));
    EXPECT_EQ(b.hpPlayerText()->color, hpColour);

    b.OnClickStage(2);
    EXPECT_EQ(b.hpEnemyText()->text, std::to_string(enemy2->hp));
    EXPECT_EQ(b.vsFight()->state(), 1);

    // Untrained, the current stage keeps the fight shut.
    user().GetTrainingStat("speed", "run")->level = 0;
    b.OnClickStage(2);
    EXPECT_EQ(b.vsFight()->state(), 0);
}

// The shut fight says what it still needs: each open training's steps done
// toward the stage's goal, on one line inside its box at the widest counts.
TEST_F(MissionBriefTest, TheShutFightSaysWhatEachTrainingStillNeeds) {
    ASSERT_TRUE(loaded_);
    auto stat = [&](const char* type, const char* training, int level, int times) {
        game::UserStat* s = user().GetTrainingStat(type, training);
        ASSERT_NE(s, nullptr);
        s->level = level;
        s->times = times;
    };
    // Mission 1 stage 2 asks for run levels 1 (from none) and shoot levels 2
    // (from 1), three steps a level: nine steps each.
    At(1, 2);
    stat("exercise", "run", 2, 0);
    stat("speed", "run", 1, 2);
    stat("ability", "run", 1, 1);
    for (const char* type : {"exercise", "speed", "ability"}) stat(type, "shoot", 3, 0);
    ViewMissionBrief& b = Build();
    Show();
    engine::Text* hint = b.fightHintText();
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(b.vsFight()->state(), 0);
    EXPECT_TRUE(hint->gameObject().activeInHierarchy());
    EXPECT_EQ(hint->text, "Train to fight: Run 6/9 \u00b7 Shoot 9/9");

    b.OnClickStage(4);
    EXPECT_EQ(hint->text, "Tap stage 2 to fight") << "another stage's enemy is not this stage's fight";
    b.OnClickStage(2);
    EXPECT_EQ(hint->text, "Train to fight: Run 6/9 \u00b7 Shoot 9/9");

    // Only the shoot training is open at the first stage.
    At(1, 1);
    for (const char* type : {"exercise", "speed", "ability"}) stat(type, "shoot", 1, 1);
    Show();
    EXPECT_EQ(hint->text, "Train to fight: Shoot 3/9");

    // The widest counts the tables allow: every stat asked at the top required level.
    auto* table = Asset<game::ListTrainingRequireAsset>("TrainingRequire");
    ASSERT_TRUE(
        table->FromTSV("mission\tstage\ttrainingId\texercise\tspeed\tability\n"
                       "1\t1\trun\t999999\t999999\t999999\n"
                       "1\t1\tshoot\t999999\t999999\t999999"));
    for (const char* training : {"run", "shoot"})
        for (const char* type : {"exercise", "speed", "ability"}) stat(type, training, 999999, 2);
    Show();
    EXPECT_EQ(hint->text, "Train to fight: Run 9M/9M \u00b7 Shoot 9M/9M");
    // The widest a table can make it: the top required level at the most
    // steps a level, in all three stats of both trainings.
    const std::string most = game::GameUtilities::Currencies::Convert(
        3.0 * game::campaign::kTopRequiredLevel * game::campaign::kMostStepsPerLevel);
    const std::string widest =
        "Train to fight: Run " + most + "/" + most + " \u00b7 Shoot " + most + "/" + most;
    engine::TextStyle style;
    style.size = hint->fontSize;
    style.bold = hint->bold;
    const engine::RectF& box = hint->gameObject().GetComponent<engine::RectTransform>()->rect();
    for (const std::string& text : {hint->text, widest}) {
        glm::ivec2 size = graphics().renderer()->MeasureText(text, style);
        EXPECT_LE(size.x, box.w) << text;
        EXPECT_LE(size.y, box.h) << text;
    }
}

TEST_F(MissionBriefTest, ASecondBuildWarnsAndKeepsTheFirst) {
    ViewMissionBrief& b = Build();
    auto* view = b.view();
    ASSERT_TRUE(view);
    log_.Clear();
    b.StartComponent();
    EXPECT_TRUE(log_.Has(LogLevel::Warning, "Can't init 2 times."));
    EXPECT_EQ(b.view(), view);
    EXPECT_EQ(b.stageButtons().size(), 4u);
}

// The close button's animation ends in the main base, with an interstitial
// on the first-th close and then every loop-th.
TEST_F(MissionBriefTest, InterstitialsComeOnTheFirstThenEveryLoopThClose) {
    struct Case {
        int first, loop;
        std::vector<int> shownAfter;  // interstitials after closes 1..8
    } cases[] = {
        {2, 3, {0, 1, 1, 1, 2, 2, 2, 3}},
        {1, 3, {1, 1, 1, 2, 2, 2, 3, 3}},
        {0, 2, {1, 1, 2, 2, 3, 3, 4, 4}},
    };
    ViewMissionBrief& b = Build();
    for (const Case& c : cases) {
        SCOPED_TRACE("first " + std::to_string(c.first) + ", loop " + std::to_string(c.loop));
        b.first_nClick_ShowInterstitialAd = c.first;
        b.loop_nClick_ShowInterstitialAd = c.loop;
        b._nCurrentClick = c.first;
        ads_->interstitialShows = 0;
        for (size_t i = 0; i < c.shownAfter.size(); ++i) {
            b.HandleBtnClose();
            EXPECT_EQ(ads_->interstitialShows, c.shownAfter[i]) << "after close " << i + 1;
        }
    }
}

TEST_F(MissionBriefTest, CloseAndFightGoThroughTheirAnimations) {
    At(1, 2);
    ViewMissionBrief& b = Build();
    int fights = 0;
    fight_.AddListener(varasset::Listener("count", [&fights] { ++fights; }));
    Show();
    ASSERT_EQ(b._nCurrentClick, 2);

    b.closeButton()->onClick.Invoke();
    EXPECT_EQ(b.animator()->currentState(), "Mission Hide");
    EXPECT_EQ(Sent("GE_Mainbase"), 0) << "not before the hide ends";
    tick(0.3);
    EXPECT_EQ(Sent("GE_Mainbase"), 1);
    EXPECT_EQ(b._nCurrentClick, 1);

    Show();
    b.fightButton()->onClick.Invoke();
    EXPECT_EQ(b.animator()->currentState(), "Mission Fight");
    tick(0.4);
    EXPECT_EQ(Sent("GE_Search"), 1);
    EXPECT_EQ(fights, 1);
    EXPECT_EQ(Sent("GE_Mainbase"), 1);
}

TEST_F(MissionBriefTest, ShowingMarksTheNewMissionSeen) {
    user().missionInfo.statusMission = game::EnumMissionStatus::Notification;
    Build();
    Show();
    EXPECT_EQ(user().missionInfo.statusMission, game::EnumMissionStatus::Normal);
}

}  // namespace
