// The main game controller: the one component of the game scene that starts
// everything else in it, so the scene comes up in one known order whatever
// order its objects wake in. On its first frame it finds the duel's battle
// controller (the duel stays idle and unseen until a fight is set up),
// starts every screen of the scene once (main base, settings, search,
// collection, duel HUD, result, mission brief, idle reward, fade), then the
// upgrade panels and the tutorial, makes the fade the training manager's
// fade and sets the manager up, showing the selected training unless the
// story line is about to play. One frame later, when every other component
// has had its first frame, it starts idle income on a fresh cycle and
// announces the scene ready ("GE_SceneGarrikLoaded").
// While enabled it chains a fight: a fight request sets the duel up behind
// the search screen, the search screen's close starts it, the duel's end
// opens the result screen ("GE_Complete"), and the way back to the trainings
// runs the last training again, shows the main base and hides the arena.
#pragma once
#include "engine/content/registry.h"
#include "engine/core/scene.h"

namespace varasset {
class IntAsset;
class VEvent;
}  // namespace varasset

namespace game {

class FarmMoney;
class GD_Controller;
class IBattleController;
class MiniTrainingManager;
class PhotoAvatar;
class TutorialControl;
class UpgradeController;
class ViewCollection;
class ViewComplete;
class ViewFade;
class ViewIdleReward;
class ViewIngame;
class ViewMainBase;
class ViewMissionBrief;
class ViewSearch;
class ViewSetting;
class ViewStoryLine;

class GK_Controller : public engine::Component {
public:
    engine::WeakRef<MiniTrainingManager> miniTrainingManager;
    engine::WeakRef<UpgradeController> upgradeHp;
    engine::WeakRef<UpgradeController> upgradeShoot;
    engine::WeakRef<ViewMainBase> viewMainBase;
    engine::WeakRef<ViewStoryLine> viewStoryLine;
    engine::WeakRef<ViewSetting> viewSetting;
    engine::WeakRef<ViewSearch> viewSearch;
    engine::WeakRef<ViewMissionBrief> viewMissionBrief;
    engine::WeakRef<ViewCollection> viewCollection;
    engine::WeakRef<ViewComplete> viewComplete;
    engine::WeakRef<ViewIngame> viewIngame;
    engine::WeakRef<ViewIdleReward> viewIdleReward;
    engine::WeakRef<ViewFade> viewFade;
    engine::WeakRef<GD_Controller> gdController;
    engine::WeakRef<PhotoAvatar> photoAvatar;
    // The battle mode on the duel's object, found on the first frame.
    IBattleController* m_battleController = nullptr;
    varasset::VEvent* actionUserFightBattle = nullptr;
    varasset::VEvent* eventBattleStop = nullptr;
    varasset::VEvent* eventShowTraining = nullptr;
    varasset::VEvent* eventViewSearchClose = nullptr;
    engine::WeakRef<FarmMoney> farmMoney;
    engine::WeakRef<TutorialControl> tutorialControl;
    // The tutorial's phase, back to its first step at every scene start.
    varasset::IntAsset* tutorialPhase = nullptr;
    engine::RoutineHandle _emitEventGarrikLoaded;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    // A fight was asked for: the search screen sets the duel up behind it.
    void HandleUserFightBattle();
    // The trainings stop (idle income pauses) and the duel is set up.
    void HandleBattle();
    // The search screen closed: the duel starts.
    void FightBattle();
    // The duel is over: the result screen opens.
    void HandleEventBattleStop();
    // Back to the trainings: the last one runs again, the main base shows,
    // the arena hides.
    void HandleStorylineFinish();
    // The training manager's fade: every switch of trainings shows the fade screen.
    void ShowViewFade();
    // The main base's callback: the tutorial's upgrade step, in the shoot training only.
    void ShowTutorialUpgrade();
    void ShowTutorialFight() {}

    static void Declare(engine::ComponentType<GK_Controller>& t);

private:
    // The story line is about to play: the trainings wait for its end.
    bool StoryLinePending();
    engine::Routine EmitEventGarrikLoaded();
};

}  // namespace game
