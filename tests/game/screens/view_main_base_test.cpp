// The shipped main base over the shipped scene and tables: the fight button
// opens only once every stat meets the stage, the selectors' four states,
// the progress bars, what each button sends, the rating prompt, the
// level-up gain flying to the player info, and the taps it leaves to the
// training under it.
#include "game/screens/view_main_base.h"

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>

#include "corelib/visual_state.h"
#include "engine/anim/animator.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_system.h"
#include "game/screens/main_base_fixture.h"
#include "game/screens/resource_cash.h"
#include "game/screens/view_player_info.h"
#include "game/screens/view_ratting.h"
#include "varasset/vref_kinds.h"

namespace {

using testing_support::Record;
using testing_support::Triggers;

class MainBaseScreenTest : public testing_support::MainBaseTest {
protected:
    engine::Button& fight() { return *mainBase->btnFight.get(); }
    float FightAlpha() { return mainBase->_btnFightCanvasGroup->alpha; }
    // Every stat of both trainings at what mission 1 stage 2 allows.
    static Record StageTwoDone() {
        Record r;
        r.runLevel = 2;
        r.shootLevel = 3;
        return r;
    }
};

TEST_F(MainBaseScreenTest, TheFightButtonOpensOnlyWhenEveryStatMeetsTheStage) {
    struct Case {
        const char* name;
        Record record;
        bool open;
    };
    Record shortOneStep = StageTwoDone();
    shortOneStep.runLevel = 1, shortOneStep.runTimes = 2;
    Record noMission = StageTwoDone();
    noMission.mission = 99;  // no mission row: nothing to fight
    for (const Case& c :
         {Case{"every stat at the stage", StageTwoDone(), true},
          Case{"one run step short", shortOneStep, false}, Case{"no such mission", noMission, false}}) {
        SCOPED_TRACE(c.name);
        Start(c.record);
        EXPECT_EQ(mainBase->fightStatus(), c.open ? 1 : 0);
        EXPECT_EQ(fight().interactable, c.open);
        EXPECT_EQ(FightAlpha(), c.open ? 1.0f : 0.0f);
        EXPECT_EQ(mainBase->_btnFightImage->raycastTarget, c.open);
        TearDown();
        world().Clear();
        // The record is read once per run: the next case writes the save anew.
        Asset<game::UserInfoAsset>("UserInfo").doneLoad = false;
    }
}

TEST_F(MainBaseScreenTest, TheLastStepOfTheStageOpensTheFightWithOnePulse) {
    Record r = StageTwoDone();
    r.runLevel = 1, r.runTimes = 2;
    Start(r);
    ASSERT_EQ(mainBase->fightStatus(), 0);
    for (int i = 0; i < 3; ++i) {
        Tap(upgrade(0, i));
        tick(0.6);
    }
    EXPECT_EQ(mainBase->fightStatus(), 1);
    EXPECT_TRUE(fight().interactable);
    // The pulse ran on the way (1 to 1.08 and back over 0.3 s) and ended at rest.
    EXPECT_FLOAT_EQ(fight().transform().localScale.x, 1.0f);
    mainBase->SetStatusBtnFight(0);
    mainBase->SetStatusBtnFight(1);
    tick(0.15);
    EXPECT_GT(fight().transform().localScale.x, 1.04f);
    tick(0.2);
    EXPECT_FLOAT_EQ(fight().transform().localScale.x, 1.0f);
}

TEST_F(MainBaseScreenTest, SelectorsShowWhetherTheirTrainingIsOfferedOpenSelectedOrLocked) {
    struct Case {
        const char* name;
        int stage;
        const char* mode;
        bool shootUnlocked;
        int run, shoot;  // selector states
        const char* modeAfter;
    };
    const Case cases[] = {
        {"stage 1 offers only the shoot training", 1, "run", true, 0, 2, "shoot"},
        {"both open, run selected", 2, "run", true, 2, 1, "run"},
        {"shoot still locked", 2, "run", false, 2, 3, "run"},
        {"the current training unlocks itself", 2, "shoot", false, 1, 2, "shoot"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Record r;
        r.stage = c.stage;
        r.shootLevel = c.stage;
        r.shootUnlocked = c.shootUnlocked;
        Start(r, c.mode);
        EXPECT_EQ(selector(0).state(), c.run);
        EXPECT_EQ(selector(1).state(), c.shoot);
        EXPECT_EQ(Asset<varasset::StringAsset>("Game.Mode").Value().value_or(""), c.modeAfter);
        for (int i = 0; i < 2; ++i) {
            bool selected = selector(i).state() == game::TrainingGUIController::kSelected;
            EXPECT_EQ(selector(i).grUpgradeBtnCanvas->enabled(), selected) << i;
            EXPECT_EQ(selector(i).grUpgradeBtnGRaycaster->enabled(), selected) << i;
            EXPECT_EQ(selector(i).contentSelect->activeSelf(), selected) << i;
        }
        if (std::string(c.mode) == "shoot") EXPECT_TRUE(player().GetUserTraining("shoot").unlock);
        TearDown();
        world().Clear();
        Asset<game::UserInfoAsset>("UserInfo").doneLoad = false;
    }
}

TEST_F(MainBaseScreenTest, TappingASelectorSwitchesToItsTrainingOnlyWhenOffered) {
    Record r;
    r.shootUnlocked = false;  // offered at stage 2, never played yet
    Start(r, "run");
    auto& mode = Asset<varasset::StringAsset>("Game.Mode");
    ASSERT_EQ(selector(1).state(), game::TrainingGUIController::kLocked);

    // Before the main base has finished showing, a tap does nothing.
    Asset<varasset::BoolAsset>("Game.ViewMainBaseShowDone").Value(false);
    Tap(*selector(1).btn.get());
    EXPECT_EQ(mode.Value().value_or(""), "run");
    // After it, the offered training becomes the current one and opens for good.
    Asset<varasset::BoolAsset>("Game.ViewMainBaseShowDone").Value(true);
    Tap(*selector(1).btn.get());
    EXPECT_EQ(mode.Value().value_or(""), "shoot");
    EXPECT_EQ(selector(1).state(), game::TrainingGUIController::kSelected);
    EXPECT_TRUE(player().GetUserTraining("shoot").unlock);

    // A training the stage does not offer stays as it is (its hidden tab shakes its lock).
    player().missionInfo.stage = 1;
    mainBase->RefreshUI();
    ASSERT_EQ(selector(0).state(), game::TrainingGUIController::kNotOffered);
    selector(0).OnClickButton();
    EXPECT_EQ(mode.Value().value_or(""), "shoot");
}

TEST_F(MainBaseScreenTest, TheTrainingKeysPressATabOnlyWhereATapWouldReachIt) {
    Start(StageTwoDone(), "run");
    auto& mode = Asset<varasset::StringAsset>("Game.Mode");
    auto key = [&](const char* k) {
        engine::Input::Current().InjectKey(k);
        frame();
        return mode.Value().value_or("");
    };
    EXPECT_EQ(key("2"), "shoot") << "the base up: the key presses the shoot tab";
    tick(1.5);
    // Over a popup, through the fight and its result, the keys do nothing.
    Tap(*mainBase->btnSetting.get());
    tick(0.5);
    EXPECT_EQ(key("1"), "shoot") << "under the settings";
    engine::GameEvents::Current().Send("GE_Mainbase");
    tick(0.5);
    Tap(fight());
    tick(3);  // the base hidden, the search hands over to the duel
    EXPECT_EQ(key("1"), "shoot") << "during the fight";
    engine::GameEvents::Current().Send("GE_Complete");
    tick(0.5);
    EXPECT_EQ(key("1"), "shoot") << "under the result";
    varasset::VUtils::SafeTrigger(&Asset<varasset::VEvent>("Game.EventShowTraining"));
    tick(1.5);
    EXPECT_EQ(key("1"), "run") << "back on the base";
}

TEST_F(MainBaseScreenTest, BarsCountTheStepsTowardTheStageAndEaseAtRateThree) {
    Record r;
    r.runLevel = 1, r.runTimes = 2;  // 2 of 3 steps in each of the three stats
    r.shootLevel = 2;
    Start(r);
    EXPECT_EQ(mainBase->m_textHpFill->text, "6/9");
    EXPECT_EQ(mainBase->m_textShootFill->text, "0/9");
    mainBase->m_imgHpFill->fillAmount = 0;
    frame(1.0 / 60);
    EXPECT_NEAR(mainBase->m_imgHpFill->fillAmount, 6.0f / 9 * 3 / 60, 1e-5);
    tick(4);
    EXPECT_NEAR(mainBase->m_imgHpFill->fillAmount, 6.0f / 9, 1e-3);

    // A training with no requirement at the stage shows an empty bar.
    player().missionInfo.stage = 1;
    frame();
    EXPECT_EQ(mainBase->m_textHpFill->text, "");
    EXPECT_EQ(mainBase->m_imgHpFill->fillAmount, 0.0f);
}

TEST_F(MainBaseScreenTest, EachButtonSendsItsEventAndShowsItsScreen) {
    struct Case {
        const char* name;
        engine::Button* (*button)(game::ViewMainBase&);
        const char* event;
        const char* showAsset;  // "" when the screen is shown by the event alone
        const char* analytics;  // "" for none
    };
    const Case cases[] = {
        {"settings", [](game::ViewMainBase& v) { return v.btnSetting.get(); }, "GE_Setting",
         "Game.ShowViewSetting", ""},
        {"mission brief", [](game::ViewMainBase& v) { return v.btnMissionBrief.get(); }, "GE_MissionBrief",
         "Game.ShowViewMission", "mission_list_click"},
        {"collection", [](game::ViewMainBase& v) { return v.btnCollection.get(); }, "GE_Collection", "", ""},
        {"player info", [](game::ViewMainBase& v) { return v.m_btnPlayerInfo.get(); }, "GE_PlayerInfo",
         "Game.ShowViewPlayerInfo", ""},
    };
    Start(Record{});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sent.clear();
        analytics_->events.clear();
        std::optional<Triggers> shown;
        if (*c.showAsset) shown.emplace(Asset<varasset::VEvent>(c.showAsset));
        mainBase->m_vsNotiPlayerInfo->SetState(1, true);
        Tap(*c.button(*mainBase));
        EXPECT_EQ(sent, std::vector<std::string>{c.event});
        if (shown) EXPECT_EQ(shown->n, 1);
        if (*c.analytics)
            EXPECT_EQ(Logged(c.analytics), std::vector<engine::services::Params>{{}});
        else
            EXPECT_TRUE(analytics_->events.empty());
        EXPECT_EQ(mainBase->m_vsNotiPlayerInfo->state(), std::string(c.name) == "player info" ? 0 : 1);
        // The popup that opened takes the taps over the base until it closes.
        engine::GameEvents::Current().Send("GE_Mainbase");
        tick(0.5);
    }
}

TEST_F(MainBaseScreenTest, FightHidesTheBaseThenAsksForTheSearchAndTheDuel) {
    Start(StageTwoDone());
    Triggers fightAsked(Asset<varasset::VEvent>("Game.ActionUserFightBattle"));
    sent.clear();
    Tap(fight());
    EXPECT_TRUE(mainBase->m_ViewAnimator->IsInState("Main Hide"));
    EXPECT_TRUE(sent.empty()) << "the search waits for the hide";
    tick(0.25);
    EXPECT_EQ(sent, std::vector<std::string>{"GE_Search"});
    EXPECT_EQ(fightAsked.n, 1);
    EXPECT_EQ(Logged("fight_click"),
              (std::vector<engine::services::Params>{{{"stage_id", "2"}, {"mission_id", "1"}}}));
}

TEST_F(MainBaseScreenTest, TheWayBackFromAFightShowsTheBaseAgainBehindTheFade) {
    Start(StageTwoDone());
    Tap(fight());
    tick(0.25);
    ASSERT_TRUE(mainBase->m_ViewAnimator->IsInState("Main Hide"));
    tick(3);  // the search stops the training and hands over to the duel
    // The result screen's continue: the last training runs again behind the
    // fade, whose end shows the base.
    varasset::VUtils::SafeTrigger(&Asset<varasset::VEvent>("Game.EventShowTraining"));
    tick(1.5);
    EXPECT_TRUE(mainBase->m_ViewAnimator->IsInState("Main Show")) << "the base stayed hidden after the fight";
}

TEST_F(MainBaseScreenTest, PressingFightAgainWhileTheBaseHidesDoesNotHoldTheFightBack) {
    Start(StageTwoDone());
    sent.clear();
    for (int i = 0; i < 4; ++i) {
        Tap(fight());
        tick(0.1);
    }
    EXPECT_EQ(sent, std::vector<std::string>{"GE_Search"}) << "one fight, asked for once, in its time";
}

TEST_F(MainBaseScreenTest, TheRatingPromptComesOnceAfterTheShowAndNeverOnceRated) {
    for (bool rated : {false, true}) {
        SCOPED_TRACE(rated ? "rated" : "not rated");
        Record r;
        r.rated = rated;
        Start(r);
        auto& due = Asset<varasset::BoolAsset>("Game.IsShowRatting");
        Triggers prompt(Asset<varasset::VEvent>("Game.ShowViewRatting"));
        due.Value(true);
        sent.clear();
        for (int i = 0; i < 2; ++i) {
            varasset::VUtils::SafeTrigger(&Asset<varasset::VEvent>("Game.ShowViewMain"));
            tick(0.4);
        }
        EXPECT_EQ(SentCount("GE_Ratting"), rated ? 0 : 1);
        EXPECT_EQ(prompt.n, rated ? 0 : 1);
        EXPECT_EQ(due.Value(), rated);
        TearDown();
        world().Clear();
        Asset<game::UserInfoAsset>("UserInfo").doneLoad = false;
    }
}

// "Later" is kept in the record: the prompt does not come back with the next
// mission's win, only once three missions or two days have passed, and
// never once the player has rated.
TEST_F(MainBaseScreenTest, ARatingPutOffAsksAgainOnlyAfterThreeMissionsOrTwoDays) {
    Record r;
    r.mission = 2, r.stage = 1;  // back from mission 1's last win
    Start(r);
    auto& won = Asset<varasset::BoolAsset>("Game.IsShowRatting");
    auto& prompt = *world().Find("RattingCanvas/Ratting")->GetComponent<game::ViewRatting>();
    // Back at the main base, after a win that asks for a rating or not: the
    // prompts that came up.
    auto comeBack = [&](bool askingWin) {
        won.Value(askingWin);
        sent.clear();
        varasset::VUtils::SafeTrigger(&Asset<varasset::VEvent>("Game.ShowViewMain"));
        tick(0.4);
        return SentCount("GE_Ratting");
    };
    auto tapOnPrompt = [&](engine::Button* button) {
        ASSERT_NE(button, nullptr);
        tick(0.3);
        Tap(*button);
        tick(0.3);
    };
    ASSERT_EQ(comeBack(true), 1);
    tapOnPrompt(prompt.laterBtn());
    tick(1);  // the record's deferred save
    std::ifstream file(ctx_.paths().persistentData / "Kiv" / "UserInfo.dat");
    std::string saved((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(saved.find("\"rattingLaterMission\":2"), std::string::npos) << "kept for the next start";
    EXPECT_EQ(comeBack(false), 0);
    player().missionInfo.mission = 3;
    EXPECT_EQ(comeBack(true), 0) << "mission 2's win, one mission on: not yet";
    player().missionInfo.mission = 5;
    EXPECT_EQ(comeBack(false), 1) << "three missions on, it asks once more";
    tapOnPrompt(prompt.laterBtn());
    EXPECT_EQ(comeBack(false), 0);
    clock().AdvanceWall(std::chrono::hours(47));
    EXPECT_EQ(comeBack(false), 0);
    clock().AdvanceWall(std::chrono::hours(1));
    EXPECT_EQ(comeBack(false), 1) << "two days on";
    tapOnPrompt(prompt.rateBtn());
    EXPECT_TRUE(player().isShowedRatting);
    clock().AdvanceWall(std::chrono::hours(24 * 30));
    player().missionInfo.mission = 20;
    EXPECT_EQ(comeBack(true), 0) << "never once rated";
}

TEST_F(MainBaseScreenTest, ALevelUpFliesTheTrainingsGainToThePlayerInfo) {
    Record r;
    r.runLevel = 1, r.runTimes = 2;
    Start(r);
    auto& hp = Asset<varasset::IntAsset>("Game.NUpgradeHP");
    auto& power = Asset<varasset::IntAsset>("Game.NUpgradePower");
    int hpBefore = hp.Value(), powerBefore = power.Value();
    mainBase->m_vsNotiPlayerInfo->SetState(0, true);
    Tap(upgrade(0, 0));
    EXPECT_EQ(hp.Value(), hpBefore + 1);
    EXPECT_EQ(power.Value(), powerBefore);
    EXPECT_EQ(mainBase->m_vsNotiPlayerInfo->state(), 0) << "the gain is still flying";
    tick(1.2);
    EXPECT_EQ(mainBase->m_vsNotiPlayerInfo->state(), 1);
}

// A game started again in the middle of mission 1 stage 2, the run training
// trained (every stat past the stage's goal), the shoot training not yet:
// the gains since the last duel are counted from the record, and the player
// info shows the health he has trained for and the damage he has not.
TEST_F(MainBaseScreenTest, AfterARestartThePlayersGainsAreCountedFromTheRecord) {
    Record r;
    r.runLevel = 5;  // past the stage's goal: three levels gained, no more
    r.shootLevel = 2;
    Start(r);
    EXPECT_EQ(Asset<varasset::IntAsset>("Game.NUpgradeHP").Value(), 3);
    EXPECT_EQ(Asset<varasset::IntAsset>("Game.NUpgradePower").Value(), 0);
    Tap(*mainBase->m_btnPlayerInfo.get());
    tick(0.5);
    auto* info =
        world().Find("PlayerInfoCanvas")->FindChild("PlayerInfo")->GetComponent<game::ViewPlayerInfo>();
    ASSERT_TRUE(info && info->hpText() && info->damageText());
    // Enemy level 2: the player climbs from level 2 (180, 36) to 3 (210, 42).
    EXPECT_EQ(info->hpText()->text, "210");
    EXPECT_EQ(info->damageText()->text, "36");
}

TEST_F(MainBaseScreenTest, TapsAwayFromItsButtonsReachTheTrainingUnderIt) {
    Start(Record{});
    engine::SceneObject* canvas = world().Find("MainbaseCanvas");
    auto under = [canvas](engine::Graphic* g) {
        for (engine::SceneObject* o = g ? &g->gameObject() : nullptr; o; o = o->parent())
            if (o == canvas) return true;
        return false;
    };
    // The middle of the screen, between the top buttons and the panel, and
    // below the money counter between the corner buttons.
    for (glm::vec2 p : {glm::vec2{270, 480}, glm::vec2{60, 400}, glm::vec2{480, 700}, glm::vec2{270, 820}}) {
        engine::Graphic* hit = engine::UiSystem::Current().Raycast(p);
        ASSERT_NE(hit, nullptr) << p.x << "," << p.y << ": the training's tap area";
        EXPECT_FALSE(under(hit)) << p.x << "," << p.y << " hits " << hit->gameObject().name();
    }
    // Its buttons take theirs.
    EXPECT_TRUE(under(engine::UiSystem::Current().Raycast(Centre(*mainBase->btnSetting.get()))));
    EXPECT_TRUE(under(engine::UiSystem::Current().Raycast(Centre(upgrade(0, 1)))));
}

}  // namespace

namespace {

TEST_F(MainBaseScreenTest, ItsCounterShowsTheMoneyAndARewardsCashFliesIntoIt) {
    Start(Record{});
    auto* cash = mainBase->m_resourceCashControl.get();
    ASSERT_NE(cash, nullptr) << "the counter is built in the main base's holder";
    EXPECT_EQ(Asset<varasset::VRef_RectTransform>("Game.RefTransMoney").get(), mainBase->m_transMoney.get());
    EXPECT_EQ(mainBase->m_transMoney.get(), cash->landingPoint()) << "cash lands on the counter's ring";

    engine::SceneObject* burst = world().Find("MainbaseCanvas")->FindChild("Mainbase/EffectMoney");
    ASSERT_NE(burst, nullptr);
    auto flying = [burst] {
        return std::count_if(burst->children().begin(), burst->children().end(),
                             [](const auto& c) { return c->activeSelf(); });
    };
    EXPECT_EQ(flying(), 0);
    varasset::VUtils::SafeTrigger(&Asset<varasset::VEvent>("Game.ActionExplodeMoney"));
    frame();
    EXPECT_GT(flying(), 0);
    tick(3);
    EXPECT_EQ(flying(), 0) << "every piece has landed";
}

}  // namespace

namespace {

TEST_F(MainBaseScreenTest, TheTutorialHearsTheEndOfEachShowUntilItIsDone) {
    Start(Record{});
    int heard = 0;
    mainBase->AddCallbackShowTutorialUpgrade([&heard] { ++heard; });
    mainBase->AddCallbackShowTutorialUpgrade([&heard] { heard += 100; });  // replaces the first
    auto show = [this] {
        varasset::VUtils::SafeTrigger(&Asset<varasset::VEvent>("Game.ShowViewMain"));
        tick(0.4);
    };
    player().statusTutorial = 0;
    show();
    EXPECT_EQ(heard, 100);
    player().statusTutorial = 1;
    show();
    EXPECT_EQ(heard, 100) << "a finished tutorial hears nothing";
    EXPECT_TRUE(Asset<varasset::BoolAsset>("Game.ViewMainBaseShowDone").Value());
}

}  // namespace
