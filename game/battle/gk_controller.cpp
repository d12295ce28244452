#include "game/battle/gk_controller.h"

#include "engine/core/log.h"
#include "engine/ui/game_events.h"
#include "game/battle/gd_controller.h"
#include "game/progress/farm_money.h"
#include "game/screens/game_events.h"
#include "game/screens/view_complete.h"
#include "game/screens/view_fade.h"
#include "game/screens/view_idle_reward.h"
#include "game/screens/view_ingame.h"
#include "game/screens/view_mission_brief.h"
#include "game/screens/view_search.h"
#include "game/training/training_manager.h"

namespace game {

void GK_Controller::Start() {
    // The duel's controller is found first; the screens, the two upgrade
    // panels and the tutorial start next, as each of them joins the scene;
    // the fade screen then becomes the training manager's fade callback, and
    // the story line decides whether a training shows at once. The duel is
    // only set up when a fight is asked for.
    GD_Controller* duel = gdController.get();
    m_battleController = duel;
    if (!duel) engine::LogError("GK_Controller: the game scene has no gun duel");
    if (ViewSearch* search = viewSearch.get()) search->StartController();
    if (ViewIngame* hud = viewIngame.get())
        hud->StartController();
    else
        engine::LogError("GK_Controller: the game scene has no duel screen");
    if (ViewComplete* result = viewComplete.get()) result->StartController();
    if (ViewMissionBrief* brief = viewMissionBrief.get()) brief->StartComponent();
    if (ViewIdleReward* idleReward = viewIdleReward.get()) idleReward->StartController();
    if (ViewFade* fade = viewFade.get())
        fade->StartController();
    else
        engine::LogError("GK_Controller: the game scene has no fade screen");
    if (MiniTrainingManager* trainings = miniTrainingManager.get()) {
        engine::WeakRef<GK_Controller> self = this;
        trainings->AddShowViewFadeCallback([self] {
            if (GK_Controller* c = self.get()) c->ShowViewFade();
        });
        trainings->SetUp(true);
    } else
        engine::LogError("GK_Controller: the game scene has no training manager");
    StopRoutine(_emitEventGarrikLoaded);
    _emitEventGarrikLoaded = StartRoutine(EmitEventGarrikLoaded());
}

void GK_Controller::ShowViewFade() {
    if (ViewFade* fade = viewFade.get()) fade->Show();
}

engine::Routine GK_Controller::EmitEventGarrikLoaded() {
    co_await engine::NextFrame();
    if (FarmMoney* income = farmMoney.get())
        income->StartAdd();
    else
        engine::LogError("GK_Controller: the game scene has no idle income");
    engine::GameEvents::Current().Send(GE::SceneGarrikLoaded);
}

void GK_Controller::Declare(engine::ComponentType<GK_Controller>& t) {
    t.Field("miniTrainingManager", &GK_Controller::miniTrainingManager)
        .Field("viewSearch", &GK_Controller::viewSearch)
        .Field("viewIngame", &GK_Controller::viewIngame)
        .Field("viewMissionBrief", &GK_Controller::viewMissionBrief)
        .Field("viewComplete", &GK_Controller::viewComplete)
        .Field("viewFade", &GK_Controller::viewFade)
        .Field("viewIdleReward", &GK_Controller::viewIdleReward)
        .Field("gdController", &GK_Controller::gdController)
        .Field("farmMoney", &GK_Controller::farmMoney);
}

}  // namespace game
