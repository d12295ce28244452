// The main game controller: the one component of the game scene that starts
// everything else in it, so the scene comes up in one known order whatever
// order its objects wake in. On its first frame it finds the duel's battle
// controller (the duel stays idle and unseen until a fight is set up),
// builds the duel's HUD and the fade screen, makes the fade the training
// manager's fade, sets the manager up and shows the selected training; one
// frame later, when every other
// component has had its first frame, it starts idle income on a fresh cycle
// and announces the scene ready ("GE_SceneGarrikLoaded").
#pragma once
#include "engine/content/registry.h"
#include "engine/core/scene.h"

namespace game {

class FarmMoney;
class GD_Controller;
class IBattleController;
class MiniTrainingManager;
class ViewComplete;
class ViewFade;
class ViewIdleReward;
class ViewIngame;
class ViewMissionBrief;
class ViewSearch;

class GK_Controller : public engine::Component {
public:
    engine::WeakRef<MiniTrainingManager> miniTrainingManager;
    engine::WeakRef<ViewSearch> viewSearch;
    engine::WeakRef<ViewIngame> viewIngame;
    engine::WeakRef<ViewMissionBrief> viewMissionBrief;
    engine::WeakRef<ViewComplete> viewComplete;
    engine::WeakRef<FarmMoney> farmMoney;
    engine::WeakRef<ViewFade> viewFade;
    engine::WeakRef<ViewIdleReward> viewIdleReward;
    engine::WeakRef<GD_Controller> gdController;
    // The battle mode on the duel's object, found on the first frame.
    IBattleController* m_battleController = nullptr;
    engine::RoutineHandle _emitEventGarrikLoaded;

    void Start() override;
    // The training manager's fade: every switch of trainings shows the fade screen.
    void ShowViewFade();
    static void Declare(engine::ComponentType<GK_Controller>& t);

private:
    engine::Routine EmitEventGarrikLoaded();
};

}  // namespace game
