// The shipped game scene as the main game controller starts it, on a
// hand-driven clock: the selected training shows, the scene says it is ready
// one frame after the controller's first frame, keys 1 and 2 switch the
// trainings behind the fade screen, idle income pays faster while the
// player taps the screen, and the duel waits unseen for a fight: its
// fighters, cutscene player, HUD, music and adverts are in the scene, idle.
// A fight request sets the duel up behind the search screen, whose close
// starts it; its end opens the result screen and the way back runs the
// training again over the main base.
// Payouts are counted through the money command the idle income calls.
#include "game/battle/gk_controller.h"

#include <algorithm>

#include "corelib/api_system.h"
#include "corelib/prefab_module.h"
#include "engine/content/scenes.h"
#include "engine/render/camera.h"
#include "engine/render/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/game_events.h"
#include "engine/ui/graphic.h"
#include "engine/ui/view.h"
#include "game/battle/battle_sound.h"
#include "game/battle/content_fixture.h"
#include "game/battle/gd_controller.h"
#include "game/battle/gun_man.h"
#include "game/progress/farm_money.h"
#include "game/screens/ad_button_in_game.h"
#include "game/screens/ui_info_character.h"
#include "game/screens/view_fade.h"
#include "game/screens/view_ingame.h"
#include "game/training/run_controller.h"
#include "game/training/training_controller.h"
#include "game/training/training_manager.h"
#include "game/training/ts_controller.h"
#include "services/ads/ad_mediation_controller.h"
#include "services/ads/ad_system.h"
#include "services/analytics/analytic_system.h"
#include "services/cutscene/cutscene.h"
#include "varasset/vasset.h"
#include "varasset/vevent.h"

namespace {

constexpr int kIdleMoney = 7;

class GameSceneTest : public testing_support::ContentTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(loaded_);
        // A returning player: the mission's story line was told already.
        corelib::ApiSystem::AddCommand(game::UserInfo::CMD_HasComfirmMission, [] { return true; });
        corelib::ApiSystem::AddCommand(game::UserInfo::CMD_GetIdleMoney, [] { return kIdleMoney; });
        corelib::ApiSystem::AddCommand(game::UserInfo::CMD_GetUserMoney, [this] { return paid; });
        corelib::ApiSystem::AddCommand(game::UserInfo::CMD_ChangeUserMoney, [this](int amount) {
            paid += amount;
            return true;
        });
        services::AnalyticSystem::Initialize();  // as the game starts it, for the adverts' events
        engine::InstallSceneBuilder(world(), ctx_.paths().content / "scenes");
        world().LoadScene(1);
        frame();  // builds the scene at the frame's end
        engine::SceneObject* center = world().Find("TrainingCenter");
        ASSERT_NE(center, nullptr);
        manager = center->GetComponent<game::MiniTrainingManager>();
        ASSERT_NE(manager, nullptr);
        income = world().Find("FarmMoney")->GetComponent<game::FarmMoney>();
        ASSERT_NE(income, nullptr);
    }

    int SceneReadyCount() const { return Sent("GE_SceneGarrikLoaded"); }
    int Sent(const std::string& event) const {
        auto lines = log_.Texts(engine::LogLevel::Info);
        return static_cast<int>(std::count(lines.begin(), lines.end(), "Game event: " + event));
    }
    void Raise(const char* event) { Asset<varasset::VEvent>(event).Trigger(); }
    // The selected training as a selector tab sets it (the main base is not up here).
    void Select(const std::string& training) { Asset<varasset::StringAsset>("Game.Mode").Value(training); }
    std::string Current() const {
        game::ITrainingController* t = manager->current();
        return t ? t->id() : "";
    }
    // Payouts over `seconds`, tapping the screen centre every `tapEvery`
    // frames (0: no taps).
    int PayoutsOver(double seconds, int tapEvery) {
        int before = paid;
        int n = static_cast<int>(seconds * 60);
        for (int i = 0; i < n; ++i) {
            if (tapEvery && i % tapEvery == 0) engine::Input::Current().InjectClick({270, 480});
            frame();
        }
        return (paid - before) / kIdleMoney;
    }

    game::MiniTrainingManager* manager = nullptr;
    game::FarmMoney* income = nullptr;
    int paid = 0;
};

TEST_F(GameSceneTest, TheSelectedTrainingShowsAndTheSceneIsReadyAFrameAfterTheControllersFirst) {
    frame();  // every component's first frame: the controller sets the trainings up
    EXPECT_EQ(SceneReadyCount(), 0);
    frame();
    EXPECT_EQ(SceneReadyCount(), 1);
    EXPECT_EQ(Current(), "") << "the switch waits for the fade";
    tick(0.8);
    EXPECT_EQ(Current(), "run");
    auto* run = world().Find("TrainingRun")->GetComponent<game::TJ_Controller>();
    auto* shoot = world().Find("TrainingShoot")->GetComponent<game::TS_Controller>();
    ASSERT_TRUE(run->m_camera);
    EXPECT_TRUE(run->m_camera->enabled());
    EXPECT_FALSE(shoot->m_camera) << "the range is loaded when it is first shown";

    for (const char* training : {"shoot", "run", "shoot"}) {
        SCOPED_TRACE(training);
        Select(training);
        tick(0.8);
        EXPECT_EQ(Current(), training);
        ASSERT_TRUE(shoot->m_camera);
        EXPECT_EQ(run->m_camera->enabled(), Current() == "run");
        EXPECT_EQ(shoot->m_camera->enabled(), Current() == "shoot");
    }
    EXPECT_EQ(SceneReadyCount(), 1);
    EXPECT_EQ(log_.Count(engine::LogLevel::Error), 0) << log_.Texts(engine::LogLevel::Error).front();
}

TEST_F(GameSceneTest, TheFadeScreenIsTheManagersFadeAndCoversEverySwitch) {
    auto* holder = world().Find("ViewFade");
    ASSERT_NE(holder, nullptr);
    auto* fade = holder->GetComponent<game::ViewFade>();
    ASSERT_NE(fade, nullptr);
    frame();  // the controller's first frame: the fade is built, then the first switch shows it
    ASSERT_NE(fade->view(), nullptr);
    ASSERT_TRUE(manager->_showViewFade);
    EXPECT_EQ(manager->_showViewFade->size(), 1u);
    auto* overlay = fade->view()->GetElementT<engine::Image>("overlay");
    ASSERT_NE(overlay, nullptr);

    for (const char* training : {"", "shoot", "run"}) {
        SCOPED_TRACE(*training ? training : "the first switch");
        if (*training) Select(training);
        tick(0.05);
        EXPECT_TRUE(fade->canvas()->enabled());
        tick(0.45);
        EXPECT_EQ(Current(), "") << "between the two trainings";
        EXPECT_TRUE(fade->canvas()->enabled());
        EXPECT_FLOAT_EQ(overlay->color.a, 1.0f);
        tick(0.7);
        EXPECT_NE(Current(), "");
        EXPECT_FALSE(fade->canvas()->enabled()) << "hidden once the new training shows";
    }
    EXPECT_EQ(log_.Count(engine::LogLevel::Error), 0);
}

TEST_F(GameSceneTest, IdleIncomePaysFasterWhileThePlayerTaps) {
    tick(1);  // the run training shows
    ASSERT_EQ(Current(), "run");
    // A cycle lasts 1 s without taps; taps 0.2 s apart (a tap rate of 0.8)
    // bring it down toward 0.72 s once the smoothed rate has caught up.
    int idle = PayoutsOver(10, 0);
    EXPECT_GE(idle, 9);
    EXPECT_LE(idle, 10);
    int tapping = PayoutsOver(10, 12);
    EXPECT_GE(tapping, idle + 2) << "idle " << idle << ", tapping " << tapping;
    EXPECT_LT(income->GetCurrentTargetCooldown(), 0.75f);
    EXPECT_EQ(log_.Count(engine::LogLevel::Error), 0);
}

TEST_F(GameSceneTest, TheDuelWaitsUnseenWithItsHudHiddenUntilAFight) {
    tick(1);  // the run training shows
    ASSERT_EQ(Current(), "run");
    auto* controller = world().Find("GameController")->GetComponent<game::GK_Controller>();
    engine::SceneObject* root = world().Find("BattleGunDuel");
    ASSERT_NE(root, nullptr);
    auto* duel = root->GetComponent<game::GD_Controller>();
    ASSERT_NE(duel, nullptr);
    EXPECT_EQ(controller->m_battleController, duel);
    EXPECT_FALSE(duel->_isSetup) << "the arena is only loaded when a fight is set up";
    EXPECT_FALSE(duel->m_camera);
    EXPECT_FALSE(duel->m_status);
    for (const char* fighter : {"DuelHero", "DuelEnemy"}) {
        SCOPED_TRACE(fighter);
        engine::SceneObject* o = world().Find(fighter);
        ASSERT_NE(o, nullptr);
        EXPECT_NE(o->GetComponent<game::GunMan>(), nullptr);
        // Far from the run (x = 0) and the range (x = 2000): no training camera sees it.
        EXPECT_FLOAT_EQ(o->transform().position().x, -2000);
    }
    EXPECT_FLOAT_EQ(root->transform().position().x, -2000);
    ASSERT_NE(world().Find("Cutscenes"), nullptr);
    EXPECT_EQ(services::Cutscene::Current(), world().Find("Cutscenes")->GetComponent<services::Cutscene>());

    // The HUD is built and hidden until "GE_Ingame" shows it.
    engine::View* view = engine::Views::Current().Find("Ingame");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->state(), engine::ViewState::Hidden);
    auto* hud = view->gameObject().GetComponent<game::ViewIngame>();
    ASSERT_NE(hud, nullptr);
    ASSERT_TRUE(hud->view) << "started by the main controller";
    ASSERT_TRUE(hud->infoCharacter);
    EXPECT_TRUE(hud->infoCharacter->heroControl.m_player && hud->infoCharacter->enemyControl.m_player);
    ASSERT_TRUE(hud->contentPowerUpAds);
    auto* powerUps = hud->contentPowerUpAds->GetComponent<game::AdButtonInGame>();
    ASSERT_NE(powerUps, nullptr);
    EXPECT_TRUE(powerUps->rewardAdShow) << "the power-ups ask the ads facade for their videos";

    EXPECT_NE(world().Find("BattleSound")->GetComponent<game::BattleSound>(), nullptr);
    EXPECT_NE(services::AdSystem::Current(), nullptr);
    EXPECT_NE(services::AdMediationController::Current(), nullptr);
    EXPECT_EQ(log_.Count(engine::LogLevel::Error), 0) << log_.Texts(engine::LogLevel::Error).front();
    for (const std::string& line : log_.Texts(engine::LogLevel::Warning))
        EXPECT_EQ(line.rfind("No view named ", 0), 0u) << line;
}

TEST_F(GameSceneTest, TheFirstFrameStartsEachPieceBeforeTheTrainingsAndTheNextSaysReady) {
    Asset<varasset::IntAsset>("Game.TutorialPhase").Value(3);
    income->m_timeCooldown = 0.9f;
    auto* controller = world().Find("GameController")->GetComponent<game::GK_Controller>();
    auto* hud = world().Find("IngameCanvas/Ingame")->GetComponent<game::ViewIngame>();
    auto* fade = world().Find("ViewFade")->GetComponent<game::ViewFade>();
    frame();  // the controller's first frame
    EXPECT_EQ(controller->m_battleController,
              world().Find("BattleGunDuel")->GetComponent<game::GD_Controller>());
    EXPECT_TRUE(hud->view);
    ASSERT_NE(fade->view(), nullptr);
    EXPECT_TRUE(fade->canvas()->enabled()) << "the first switch of trainings found the fade built";
    EXPECT_EQ(Asset<varasset::IntAsset>("Game.TutorialPhase").Value(), 0);
    EXPECT_EQ(SceneReadyCount(), 0);
    EXPECT_GT(income->m_timeCooldown, 0.9f) << "idle income waits for the scene to be ready";
    Asset<varasset::BoolAsset>("Game.IsPauseFarmMoney").Value(true);
    frame();
    EXPECT_EQ(SceneReadyCount(), 1);
    EXPECT_EQ(income->m_timeCooldown, 0.0f) << "a fresh cycle";
    EXPECT_FALSE(Asset<varasset::BoolAsset>("Game.IsPauseFarmMoney").Value());
}

TEST_F(GameSceneTest, AFightRequestPlaysTheDuelItsEndOpensTheResultAndTheWayBackRunsTheTraining) {
    tick(1);
    Select("shoot");
    tick(1);
    ASSERT_EQ(Current(), "shoot");
    auto* duel = world().Find("BattleGunDuel")->GetComponent<game::GD_Controller>();
    // As the fight button does it: the search screen opens, the fight is asked for.
    engine::GameEvents::Current().Send("GE_Search");
    Raise("Game.ActionUserFightBattle");
    EXPECT_FALSE(duel->_isSetup) << "set up behind the search screen's show";
    tick(1);
    EXPECT_EQ(Current(), "") << "the trainings stop for the fight";
    EXPECT_TRUE(duel->_isSetup);
    EXPECT_TRUE(duel->m_status) << "the arena shows";
    EXPECT_FALSE(duel->m_updateGame) << "the duel waits for the search to close";
    tick(2.5);
    EXPECT_TRUE(duel->m_updateGame) << "the search screen's close starts the duel";
    EXPECT_EQ(Sent("GE_Ingame"), 1);
    duel->StopRoutine(duel->m_updateGame);

    EXPECT_EQ(Sent("GE_Complete"), 0);
    Raise("Game.OnBattleStopped");
    EXPECT_EQ(Sent("GE_Complete"), 1);
    frame();  // no result screen yet: nothing shows, nothing breaks

    tick(1);
    EXPECT_EQ(Current(), "") << "no training until the way back";
    EXPECT_EQ(Sent("GE_Mainbase"), 0);
    Raise("Game.EventShowTraining");
    EXPECT_EQ(Sent("GE_Mainbase"), 1);
    EXPECT_FALSE(duel->m_status) << "the arena hides";
    tick(1);
    EXPECT_EQ(Current(), "shoot") << "the training held in the mode";
    EXPECT_EQ(log_.Count(engine::LogLevel::Error), 0) << log_.Texts(engine::LogLevel::Error).front();
}

TEST_F(GameSceneTest, ADisabledControllerHearsNoneOfItsEvents) {
    tick(1);
    auto* controller = world().Find("GameController")->GetComponent<game::GK_Controller>();
    controller->SetEnabled(false);
    Raise("Game.OnBattleStopped");
    Raise("Game.EventShowTraining");
    Raise("Game.ActionUserFightBattle");
    Raise("Game.EvtViewSearchClose");
    EXPECT_EQ(Sent("GE_Complete") + Sent("GE_Mainbase"), 0);
    EXPECT_FALSE(world().Find("BattleGunDuel")->GetComponent<game::GD_Controller>()->m_updateGame);
    EXPECT_EQ(Current(), "run");
    controller->SetEnabled(true);
    Raise("Game.OnBattleStopped");
    EXPECT_EQ(Sent("GE_Complete"), 1) << "once, however often it was enabled";
}

}  // namespace
