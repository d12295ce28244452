// The tutorial in the shipped game scene: a record saved in the middle of a
// step is loaded as the start-up loads it, the scene is started by its main
// controller and the main base comes up; the step's own button is the one
// lifted over the tutorial layer, and a player's taps (through the input
// queue and the UI) do it. A new player walks every step to the fight.
#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "corelib/async.h"
#include "engine/content/scenes.h"
#include "engine/render/input.h"
#include "engine/services/recording.h"
#include "engine/services/services.h"
#include "engine/ui/canvas.h"
#include "engine/ui/game_events.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/battle/content_fixture.h"
#include "game/progress/training_stat.h"
#include "game/progress/user_info_asset.h"
#include "game/screens/tutorial_control.h"
#include "game/screens/tutorial_upgrade.h"
#include "game/screens/view_main_base.h"
#include "game/training/tap_control.h"
#include "services/analytics/analytic_system.h"
#include "tests/game/screens/screen_rects.h"
#include "varasset/vasset.h"
#include "varasset/vref_kinds.h"

namespace {

class TutorialSceneTest : public testing_support::ContentTest {
protected:
    void SetUp() override { ASSERT_TRUE(loaded_); }

    // `level` and `times` for every stat of both trainings.
    void Start(int flags, int stage, int level, int money = 100000) {
        ctx_.paths().persistentData = TempFolder();
        corelib::Async::Initialize();
        auto tracker = std::make_unique<engine::services::RecordingTracker>();
        analytics_ = tracker.get();
        engine::services::Current().SetEngineAnalytics(std::move(tracker));
        services::AnalyticSystem::Initialize();
        auto training = [level](const char* id) {
            std::string stats;
            for (const char* type : {"exercise", "speed", "ability"})
                stats += fmt::format(R"({}{{"trainingId":"{}","type":"{}","level":{},"times":0}})",
                                     stats.empty() ? "" : ",", id, type, level);
            return fmt::format(R"({{"trainingId":"{}","unlock":true,"lstUserStat":[{}]}})", id, stats);
        };
        std::string save = fmt::format(
            R"({{"lstUserTrainingStat":[{},{}],"statusTutorial":0,"scenaristTutorial":{},"money":{},)"
            R"("missionInfo":{{"mission":1,"stage":{},"maxStage":4,"confirm":true,"statusMission":1}}}})",
            training("run"), training("shoot"), flags, money, stage);
        std::filesystem::create_directories(ctx_.paths().persistentData / "Kiv");
        std::ofstream(ctx_.paths().persistentData / "Kiv" / "UserInfo.dat") << save;
        Asset<game::UpgradeBindingAsset>("UpgradeBinding").SyncConfigToData();
        Asset<game::UserInfoAsset>("UserInfo").Load();

        engine::InstallSceneBuilder(world(), ctx_.paths().content / "scenes");
        world().LoadScene(1);
        frame();
        frame();
        tutorial =
            world().Find("TutorialCanvas")->FindChild("Tutorial")->GetComponent<game::TutorialControl>();
        ASSERT_NE(tutorial, nullptr);
        ASSERT_NE(tutorial->tutorialUpgrade(), nullptr) << "started by the main controller";
        world().Find("FarmMoney")->SetActive(false);
        engine::GameEvents::Current().Send("GE_Mainbase");
        tick(2.5);  // the show, the switch to the stage's training behind the fade, the show again
    }

    game::TutorialUpgradeUseCanvas& highlighter() { return *tutorial->tutorialUpgrade(); }
    std::string Ref(const char* name) {
        auto* o = Asset<varasset::VRef_SceneItem>(name).get();
        return o ? o->name() : "";
    }
    engine::SceneObject* Target(const char* ref) { return Asset<varasset::VRef_SceneItem>(ref).get(); }
    bool dimmed() { return highlighter().content() && highlighter().content()->activeInHierarchy(); }
    int flags() { return static_cast<int>(user().scenaristTutorial); }
    std::string mode() { return *Asset<varasset::StringAsset>("Game.Mode").Value(); }

    static glm::vec2 Centre(const engine::SceneObject& o) {
        engine::UiSystem::Current().Layout();
        auto corners = o.GetComponent<engine::RectTransform>()->GetWorldCorners();
        return (corners[0] + corners[2]) * 0.5f;
    }
    void Tap(glm::vec2 at) {
        engine::Input::Current().InjectClick(at);
        frame();
    }
    int Logged(const std::string& name) const {
        int n = 0;
        for (const auto& e : analytics_->events) n += e.name == name;
        return n;
    }

    game::TutorialControl* tutorial = nullptr;
    engine::services::RecordingTracker* analytics_ = nullptr;
};

// After a restart in the middle of each highlighted step, that step's button
// is the one lifted, a tap beside it does nothing and a tap on it does it.
struct Resume {
    const char* name;
    int flags;
    int stage;
    int level;  // every stat's level: 2 and over opens the fight at stage 1
    const char* ref;
    int flagsAfter;
};

const Resume kResume[] = {
    {"UpgradeExercise", 127, 1, 1, "Game.RefTutorialTargetBtnExercise", 125},
    {"UpgradeSpeed", 125, 1, 1, "Game.RefTutorialTargetBtnSpeed", 121},
    {"UpgradeAccuracy", 121, 1, 1, "Game.RefTutorialTargetBtnAccuracy", 113},
    {"MissionBrief", 113, 1, 1, "Game.RefTutorialBtnMissionBrief", 97},
    {"TapToFight", 97, 1, 2, "Game.RefTutorialTargetBtnFight", 65},
};

class TutorialResumeTest : public TutorialSceneTest, public ::testing::WithParamInterface<Resume> {};

TEST_P(TutorialResumeTest, TheStepsOwnButtonIsLiftedAndDoesIt) {
    const Resume& c = GetParam();
    Start(c.flags, c.stage, c.level);
    EXPECT_EQ(mode(), "shoot") << "the first stage trains shooting";
    engine::SceneObject* target = Target(c.ref);
    ASSERT_NE(target, nullptr);
    ASSERT_TRUE(dimmed());
    EXPECT_EQ(highlighter().target(), target);
    // Topmost where it is, under the dim everywhere else.
    EXPECT_EQ(engine::UiSystem::Current().HandlerAt(Centre(*target)),
              dynamic_cast<engine::PointerHandler*>(target->GetComponent<engine::Button>()));
    // The hand's fingertip touches the button all through its bob, and it is
    // the end of the finger the player sees.
    engine::RectF button = testing_support::ScreenRect(*target);
    for (int i = 0; i < 8; ++i, tick(0.1))
        EXPECT_TRUE(button.Contains(highlighter().Fingertip()))
            << "at " << i * 0.1 << " s the fingertip is at " << highlighter().Fingertip().x << ","
            << highlighter().Fingertip().y;
    engine::SceneObject* finger = highlighter().hand()->FindChild("Bob")->FindChild("Finger");
    ASSERT_NE(finger, nullptr);
    glm::vec2 tip = highlighter().Fingertip();  // lays the screen out
    auto corners = finger->GetComponent<engine::RectTransform>()->GetWorldCorners();
    glm::vec2 end = (corners[0] + corners[3]) * 0.5f;  // the finger's far end, the way it points
    EXPECT_NEAR(end.x, tip.x, 1);
    EXPECT_NEAR(end.y, tip.y, 1);
    engine::Graphic* beside = engine::UiSystem::Current().Raycast({270, 640});
    ASSERT_NE(beside, nullptr);
    EXPECT_EQ(beside->gameObject().name(), "Dim") << "the layer takes every other tap";
    Tap({270, 640});
    EXPECT_EQ(flags(), c.flags) << "a tap beside the button does nothing";
    Tap(Centre(*target));
    EXPECT_EQ(flags(), c.flagsAfter);
}

INSTANTIATE_TEST_SUITE_P(EveryHighlight, TutorialResumeTest, ::testing::ValuesIn(kResume),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TutorialSceneTest, ANewPlayerTapsUpgradesAndOpensTheBrief) {
    Start(255, 1, 1, 1000);
    ASSERT_TRUE(highlighter().isShowHint());
    EXPECT_EQ(highlighter().txtHint()->text, "Tap to shoot faster");
    Tap({270, 640});  // the shoot training
    EXPECT_EQ(Logged("tutorial_minigame2"), 1);
    tick(0.6);
    for (const char* ref : {"Game.RefTutorialTargetBtnExercise", "Game.RefTutorialTargetBtnSpeed",
                            "Game.RefTutorialTargetBtnAccuracy"}) {
        ASSERT_EQ(highlighter().target(), Target(ref)) << ref;
        Tap(Centre(*Target(ref)));
        tick(0.6);
    }
    for (const char* type : {"exercise", "speed", "ability"}) {
        const game::UserStat* stat = user().GetTrainingStat(type, "shoot");
        EXPECT_GT(stat->level * 100 + stat->times, 100) << "a step of " << type << " bought";
    }
    ASSERT_EQ(highlighter().target(), Target("Game.RefTutorialBtnMissionBrief"));
    Tap(Centre(*Target("Game.RefTutorialBtnMissionBrief")));
    EXPECT_EQ(flags(), 97);
    EXPECT_EQ(Logged("tutorial_mission"), 1);
}

// Each upgrade step's dialogue names the stat by the name its card shows.
TEST_F(TutorialSceneTest, EachUpgradeStepNamesTheStatAsItsCardShowsIt) {
    Start(127, 1, 1, 1000);
    tick(0.6);
    for (const char* ref : {"Game.RefTutorialTargetBtnExercise", "Game.RefTutorialTargetBtnSpeed",
                            "Game.RefTutorialTargetBtnAccuracy"}) {
        SCOPED_TRACE(ref);
        engine::SceneObject* card = Target(ref);
        ASSERT_TRUE(card && highlighter().target() == card);
        engine::SceneObject* title = card->FindChild("Title");
        ASSERT_TRUE(title && title->GetComponent<engine::Text>());
        EXPECT_EQ(highlighter().txtDialogue()->text,
                  "Tap to upgrade " + title->GetComponent<engine::Text>()->text + ".");
        Tap(Centre(*card));
        tick(0.6);
    }
}

TEST_F(TutorialSceneTest, OneTapHintShowsAtATime) {
    Start(255, 1, 1, 1000);
    ASSERT_TRUE(highlighter().isShowHint());
    auto* control = world().Find("TrainingShoot")->GetComponentInChildren<game::ControlTapTap>();
    ASSERT_NE(control, nullptr);
    ASSERT_NE(control->hint.get(), nullptr);
    EXPECT_FALSE(control->hint->activeInHierarchy()) << "the tutorial's hint stands for the training's";
    Tap({270, 640});
    frame();
    ASSERT_FALSE(highlighter().isShowHint());
    EXPECT_TRUE(control->hint->activeInHierarchy()) << "the training's own is back";
}

TEST_F(TutorialSceneTest, AfterTheFirstWinTheRunTrainingIsNextAndItsTapsEndTheTutorial) {
    Start(65, 2, 2);
    // A restart puts the player on the run training, which is what the step asks.
    EXPECT_EQ(mode(), "run");
    EXPECT_EQ(flags(), 1);
    ASSERT_TRUE(highlighter().isShowHint());
    EXPECT_EQ(highlighter().txtHint()->text, "Tap to run faster");
    Tap({270, 640});
    EXPECT_EQ(user().statusTutorial, 1);
    EXPECT_EQ(flags(), 0);
    EXPECT_EQ(Logged("tutorial_minigame1"), 1);
}

}  // namespace
