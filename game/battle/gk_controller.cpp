/*
 * Brings the game scene up and then passes a fight from one screen to the next. Start finds the
 * battle mode, starts the screens, connects the callbacks and sets the trainings up, then leaves
 * the last step to a routine that waits one frame. After that the class reacts to the four events
 * hooked up in OnEnable, and the handlers share m_battleController, which Start fills in.
 * References are tested before use, so a missing screen or manager skips its own step and the rest
 * still runs.
 */
#include "game/battle/gk_controller.h"

#include <string>

#include "corelib/prefab_module.h"
#include "engine/core/log.h"
#include "engine/ui/game_events.h"
#include "game/battle/gd_controller.h"
#include "game/progress/farm_money.h"
#include "game/screens/game_events.h"
#include "game/screens/tutorial_control.h"
#include "game/screens/upgrade_controller.h"
#include "game/screens/view_collection.h"
#include "game/screens/view_complete.h"
#include "game/screens/view_fade.h"
#include "game/screens/view_idle_reward.h"
#include "game/screens/view_ingame.h"
#include "game/screens/view_main_base.h"
#include "game/screens/view_mission_brief.h"
#include "game/screens/view_search.h"
#include "game/screens/view_setting.h"
#include "game/screens/view_story_line.h"
#include "game/training/photo_avatar.h"
#include "game/training/training_manager.h"
#include "varasset/vasset.h"
#include "varasset/vevent.h"

namespace game {

void GK_Controller::Start() {
    // The fighters' portraits are made (or read back) first, for the panels that show them.
    if (PhotoAvatar* portraits = photoAvatar.get()) portraits->Photo();
    // Cleared before the search, so a search that finds nothing leaves null, which HandleBattle,
    // FightBattle and HandleStorylineFinish test before they call it. The pointer is borrowed from
    // the duel's object, not owned.
    m_battleController = nullptr;
    // The search goes by interface, not by class: the first component on the duel's object that
    // implements IBattleController wins, and later ones are ignored.
    if (GD_Controller* duel = gdController.get())
        for (auto& c : duel->gameObject().components())
            if (auto* battle = dynamic_cast<IBattleController*>(c.get())) {
                m_battleController = battle;
                break;
            }
    if (!m_battleController) engine::LogError("GK_Controller: the game scene has no gun duel");

    // Every screen once, in this order: main base, settings, search,
    // collection, duel HUD, result, mission brief, idle reward, fade; then
    // the upgrade panels and the tutorial.
    ViewMainBase* mainBase = viewMainBase.get();
    if (mainBase) {
        mainBase->StartController();
        // The callback holds a weak reference, so calling it after this controller is gone does
        // nothing instead of reaching a dead object.
        engine::WeakRef<GK_Controller> self = this;
        mainBase->AddCallbackShowTutorialUpgrade([self] {
            if (GK_Controller* c = self.get()) c->ShowTutorialUpgrade();
        });
    } else
        engine::LogError("GK_Controller: the game scene has no main base");
    if (auto* v = viewSetting.get()) v->StartController();
    if (auto* v = viewSearch.get()) v->StartController();
    if (auto* v = viewCollection.get()) v->StartController();
    if (auto* v = viewIngame.get()) v->StartController();
    if (auto* v = viewComplete.get()) v->StartController();
    if (auto* v = viewMissionBrief.get()) v->StartComponent();
    if (auto* v = viewIdleReward.get()) v->StartController();
    if (auto* v = viewFade.get()) v->StartController();
    // Stays null without a main base, and the upgrade panels and the tutorial are then started
    // with that null.
    corelib::PrefabModule* mainBaseView = mainBase ? mainBase->m_mainbase.get() : nullptr;
    for (UpgradeController* panel : {upgradeHp.get(), upgradeShoot.get()})
        if (panel) panel->StartController(mainBaseView);
    // Written before the tutorial starts, so a phase it reads while starting is already 0.
    if (tutorialPhase) tutorialPhase->Value(0);
    if (auto* t = tutorialControl.get()) t->StartController(mainBaseView);

    if (MiniTrainingManager* trainings = miniTrainingManager.get()) {
        engine::WeakRef<GK_Controller> self = this;
        // Registered ahead of SetUp, so a fade asked for during SetUp already reaches
        // ShowViewFade.
        trainings->AddShowViewFadeCallback([self] {
            if (GK_Controller* c = self.get()) c->ShowViewFade();
        });
        // Asked once and kept, so both calls below act on the same answer. With a story pending
        // they are SetUp(false) and then ShowStill; without one, SetUp(true) alone.
        const bool story = StoryLinePending();
        trainings->SetUp(!story);
        // The dialogue is told over the stage's training, standing still
        // until its end starts it.
        if (story && mainBase) trainings->ShowStill(mainBase->StageTraining());
    } else {
        engine::LogError("GK_Controller: the game scene has no training manager");
    }
    // Stops a run left from before, so that two routines cannot both start the income and announce
    // the scene.
    StopRoutine(_emitEventGarrikLoaded);
    _emitEventGarrikLoaded = StartRoutine(EmitEventGarrikLoaded());
}

bool GK_Controller::StoryLinePending() {
    // A new mission's dialogue comes first: the trainings wait for its end.
    ViewStoryLine* story = viewStoryLine.get();
    // No story screen counts as no story, so Start lets the trainings show at once.
    return story && story->CheckShow();
}

// Each event is tested by itself, so an unset one removes just its own link from the chain. The
// search screen's close goes straight to FightBattle, with no handler in between.
void GK_Controller::OnEnable() {
    if (actionUserFightBattle)
        actionUserFightBattle->AddListener<&GK_Controller::HandleUserFightBattle>(this);
    if (eventViewSearchClose) eventViewSearchClose->AddListener<&GK_Controller::FightBattle>(this);
    if (eventBattleStop) eventBattleStop->AddListener<&GK_Controller::HandleEventBattleStop>(this);
    if (eventShowTraining) eventShowTraining->AddListener<&GK_Controller::HandleStorylineFinish>(this);
}

// Mirrors OnEnable pair by pair, with the same method and object. A listener added there must be
// removed here too, or a disabled controller would go on reacting to it.
void GK_Controller::OnDisable() {
    if (actionUserFightBattle)
        actionUserFightBattle->RemoveListener<&GK_Controller::HandleUserFightBattle>(this);
    if (eventViewSearchClose) eventViewSearchClose->RemoveListener<&GK_Controller::FightBattle>(this);
    if (eventBattleStop) eventBattleStop->RemoveListener<&GK_Controller::HandleEventBattleStop>(this);
    if (eventShowTraining) eventShowTraining->RemoveListener<&GK_Controller::HandleStorylineFinish>(this);
}

void GK_Controller::HandleUserFightBattle() {
    // The search screen calls HandleBattle back behind its show animation;
    // its close then starts the duel (eventViewSearchClose).
    engine::WeakRef<GK_Controller> self = this;
    // Without a search screen the request ends here and HandleBattle is not called.
    if (ViewSearch* search = viewSearch.get())
        search->SetupViewBattle([self] {
            if (GK_Controller* c = self.get()) c->HandleBattle();
        });
}

void GK_Controller::HandleBattle() {
    // The training center is emptied before the battle mode sets itself up, so the two do not
    // overlap.
    if (MiniTrainingManager* trainings = miniTrainingManager.get()) trainings->CleanTrainingCenter();
    if (m_battleController) m_battleController->SetUp();
}

// Counts on HandleBattle having run first. That order comes from the search screen, which calls
// back while it is showing and raises its close event later.
void GK_Controller::FightBattle() {
    if (m_battleController) m_battleController->Play();
}

void GK_Controller::HandleEventBattleStop() {
    engine::GameEvents::Current().Send(ViewIngameEvent::GEComplete);
}

void GK_Controller::HandleStorylineFinish() {
    // The training is restarted before the main base is asked for, and the arena is hidden last.
    if (MiniTrainingManager* trainings = miniTrainingManager.get()) trainings->RunLastTraining();
    engine::GameEvents::Current().Send(GE::Mainbase);
    if (m_battleController) m_battleController->SetStatus(false);
}

void GK_Controller::ShowViewFade() {
    if (ViewFade* fade = viewFade.get()) fade->Show();
}

void GK_Controller::ShowTutorialUpgrade() {
    MiniTrainingManager* trainings = miniTrainingManager.get();
    varasset::StringAsset* mode = trainings ? trainings->mode : nullptr;
    // The order of the tests matters: a missing manager gives a null mode, and a mode without a
    // value gives a null Value(), so both must be ruled out before the text is compared.
    if (!mode || !mode->Value() || *mode->Value() != "shoot") return;
    if (auto* t = tutorialControl.get()) t->ShowTutorialUpgrade();
}

engine::Routine GK_Controller::EmitEventGarrikLoaded() {
    co_await engine::NextFrame();
    if (FarmMoney* income = farmMoney.get())
        income->StartAdd();
    else
        engine::LogError("GK_Controller: the game scene has no idle income");
    // Sent even when the idle income is missing, so whoever waits for the scene is not held up by
    // that error.
    engine::GameEvents::Current().Send(GE::SceneGarrikLoaded);
}

// m_battleController and _emitEventGarrikLoaded are not listed because Start fills them at run
// time. A new reference that the scene should supply needs its own entry here.
void GK_Controller::Declare(engine::ComponentType<GK_Controller>& t) {
    t.Field("miniTrainingManager", &GK_Controller::miniTrainingManager)
        .Field("viewMainBase", &GK_Controller::viewMainBase)
        .Field("upgradeHp", &GK_Controller::upgradeHp)
        .Field("upgradeShoot", &GK_Controller::upgradeShoot)
        .Field("viewSetting", &GK_Controller::viewSetting)
        .Field("viewSearch", &GK_Controller::viewSearch)
        .Field("viewCollection", &GK_Controller::viewCollection)
        .Field("viewMissionBrief", &GK_Controller::viewMissionBrief)
        .Field("viewIngame", &GK_Controller::viewIngame)
        .Field("viewComplete", &GK_Controller::viewComplete)
        .Field("viewStoryLine", &GK_Controller::viewStoryLine)
        .Field("viewIdleReward", &GK_Controller::viewIdleReward)
        .Field("viewFade", &GK_Controller::viewFade)
        .Field("gdController", &GK_Controller::gdController)
        .Field("actionUserFightBattle", &GK_Controller::actionUserFightBattle)
        .Field("eventBattleStop", &GK_Controller::eventBattleStop)
        .Field("eventShowTraining", &GK_Controller::eventShowTraining)
        .Field("eventViewSearchClose", &GK_Controller::eventViewSearchClose)
        .Field("photoAvatar", &GK_Controller::photoAvatar)
        .Field("farmMoney", &GK_Controller::farmMoney)
        .Field("tutorialPhase", &GK_Controller::tutorialPhase)
        .Field("tutorialControl", &GK_Controller::tutorialControl);
}

}  // namespace game
