// The main base: the hub the player comes back to between everything else,
// laid over the current training. It shows the money counter, one selector
// per training with that training's upgrade buttons, two bars telling how
// far each training is from what the current stage asks, and the buttons of
// the fight (hidden until every stat meets the stage), the mission brief,
// the settings, the collection and the player info. It hands the tutorial
// its moments and targets and brings up the rating prompt when it is due.
//
// ViewMainBase is the screen (built once by the main game controller);
// TrainingGUIController is one training selector. The screen takes no taps
// outside its buttons: the training's own tap area lies under it.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/registry.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/tween/tween.h"
#include "engine/ui/view.h"
#include "game/screens/game_events.h"

namespace varasset {
class BoolAsset;
class IntAsset;
class StringAsset;
class VEvent;
class VRef_RectTransform;
class VRef_SceneItem;
}  // namespace varasset
namespace engine {
class Animator;
class Button;
class Canvas;
class CanvasGroup;
class GraphicRaycaster;
class Image;
class RectTransform;
class Text;
}  // namespace engine
namespace corelib {
class PrefabModule;
class StringCollector;
class VisualState;
}  // namespace corelib

namespace game {

class AnimEvents;
class EffectCash;
class MoneyRewardGame;
class ResourceCash;

// One training selector: its tab, its state (not offered, open, selected,
// locked), and its training's upgrade buttons, shown and touchable only
// while it is selected.
class TrainingGUIController : public engine::Component {
public:
    enum State { kNotOffered = 0, kUnlocked = 1, kSelected = 2, kLocked = 3 };

    engine::WeakRef<engine::Button> btn;
    engine::WeakRef<corelib::VisualState> vsSelect;
    engine::WeakRef<engine::SceneObject> contentSelect;
    engine::WeakRef<engine::RectTransform> grUpgradeBtn;
    engine::WeakRef<engine::Canvas> grUpgradeBtnCanvas;
    engine::WeakRef<engine::GraphicRaycaster> grUpgradeBtnGRaycaster;
    varasset::StringAsset* mode = nullptr;
    std::string thisMode;
    engine::WeakRef<engine::Animator> lockTextAnimator;
    engine::WeakRef<engine::Image> _blockTouchImg;
    std::string m_spriteWhite;
    varasset::BoolAsset* viewMainBaseShowDone = nullptr;

    void MatchingParameter(corelib::PrefabModule& view);
    void UpdateStatus();
    void HandleCallbackModeChange() { UpdateStatus(); }
    // The tutorial still holds this selector's tab.
    bool CheckBlockButtonForTutorial() const;
    void OnClickButton();
    void BlockTouchForTutorial();
    int state() const;

    void LateUpdate() override;
    void OnDestroy() override;
    static void Declare(engine::ComponentType<TrainingGUIController>& t);
};

class ViewMainBase : public engine::Component, public engine::ViewListener {
public:
    static constexpr float kBarRate = 3.0f;  // the bars ease toward their value at this rate per second

    // Built parts.
    std::vector<engine::WeakRef<TrainingGUIController>> m_lstTrainingGUIControl;
    std::vector<engine::WeakRef<corelib::PrefabModule>> m_lstTrainingMode;
    engine::WeakRef<corelib::PrefabModule> m_mainbase;
    engine::WeakRef<engine::SceneObject> m_resourceCash;
    engine::WeakRef<ResourceCash> m_resourceCashControl;
    engine::WeakRef<engine::Button> btnFight, btnSetting, btnMissionBrief, btnCollection, btnShop,
        m_btnPlayerInfo;
    engine::WeakRef<corelib::VisualState> vsMissionBrief;
    engine::WeakRef<engine::RectTransform> m_transMoney;
    // A stat's gain pill rises above its training's tab ("gainFrom", one per
    // selector) and flies to rest beside the player-info button ("gainTo"),
    // over no button on the way.
    std::vector<engine::WeakRef<engine::RectTransform>> m_gainFrom;
    engine::WeakRef<engine::RectTransform> m_gainTo;
    engine::WeakRef<engine::Animator> m_CashAnimation;
    engine::WeakRef<engine::Animator> m_ViewAnimator;
    engine::WeakRef<AnimEvents> m_animEvents;
    engine::WeakRef<engine::Image> m_imgHpFill, m_imgShootFill;
    engine::WeakRef<engine::Text> m_textHpFill, m_textShootFill;
    engine::WeakRef<corelib::VisualState> m_vsNotiPlayerInfo;
    engine::WeakRef<corelib::VisualState> _vsTrainingModeBG;
    engine::WeakRef<engine::CanvasGroup> _btnFightCanvasGroup;
    engine::WeakRef<engine::Image> _btnFightImage;

    // Scene data.
    std::string vsTrainingModeBgId = "vsTrainingModeBg";
    std::string viewMainBaseId = "Screen - MainBase";
    std::vector<std::string> modeCollection{"run", "shoot"};
    corelib::StringCollector* upgradeSound = nullptr;
    std::string spriteWhite;
    // The cash burst that flies into the counter when a reward is paid.
    engine::WeakRef<EffectCash> effectMoney;
    // The bonus bag that flies over the main base from time to time.
    engine::WeakRef<MoneyRewardGame> rewardGame;

    // Shared assets.
    varasset::StringAsset* mode = nullptr;
    varasset::BoolAsset* boolUpdateMoney = nullptr;
    varasset::BoolAsset* x2Money = nullptr;
    varasset::BoolAsset* isShowRatting = nullptr;
    varasset::IntAsset* nUpgradeHP = nullptr;
    varasset::IntAsset* nUpgradePower = nullptr;
    varasset::BoolAsset* viewMainBaseShowDone = nullptr;
    varasset::BoolAsset* viewMainBaseBtnFightStatus = nullptr;
    varasset::VEvent* actionUserFightBattle = nullptr;
    varasset::VEvent* action_ExplodeMoney = nullptr;
    varasset::VEvent* showViewMain = nullptr;
    varasset::VEvent* showViewSetting = nullptr;
    varasset::VEvent* showViewMission = nullptr;
    varasset::VEvent* showViewRatting = nullptr;
    varasset::VEvent* showViewPlayerInfo = nullptr;
    varasset::VEvent* eventOnUpgrade = nullptr;
    varasset::VEvent* eventOnLevelUp = nullptr;
    varasset::VEvent* evtRefreshUIUpgrade = nullptr;
    varasset::VRef_SceneItem* refTargetObjectTutorial = nullptr;
    varasset::VRef_SceneItem* refTutorialTargetBtnFight = nullptr;
    varasset::VRef_SceneItem* refTutorialBtnMissionBrief = nullptr;
    varasset::VRef_SceneItem* refTutorialBtnTrainingModeRun = nullptr;
    varasset::VRef_RectTransform* refTransMoney = nullptr;

    void StartController();
    void StandardAlone();
    // Plays "Main Show".
    void ShowView();
    void RefreshUI();
    void RefreshShowUI();
    // The training the base comes up on at the current stage: the selected
    // one when the stage offers it, else the stage's first; the selected one
    // when the tables do not say.
    std::string StageTraining() const;
    void AddCallbackShowTutorialUpgrade(std::function<void()> callback);
    void RemoveCallbackShowTutorialUpgrade();

    void OnUIViewStartShow() override {}
    void OnUIViewFinishShow() override;
    void OnUIViewStartHide() override {}
    void OnUIViewFinishHide() override {}

    void HandleCallbackModeChange();
    void HandleUpgrade();
    void HandleLevelUp();
    void HandleUpgradeMax();
    void ShowEffectMoney();
    void PlayEffectShinyCash();
    void AnimTriggerShowMainDone();
    void UpdateStatusBtnFight();
    void SetStatusBtnFight(int status);
    // 1 open, 0 closed, -1 not decided yet.
    int fightStatus() const { return _fightStatus; }

    // The training's selector tab pressed as a tap on it would press it:
    // nothing when a tap there would reach something else (the base away,
    // a screen or the tutorial's layer over it).
    void PressTrainingTab(const std::string& training);

    void HandleClickFight();
    void HandleFightAfterHide();
    void HandleClickSetting();
    void HandleClickMissionBrief();
    void HandleClickCollection();
    void HandleClickPlayerInfo();

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void OnDestroy() override;
    static void Declare(engine::ComponentType<ViewMainBase>& t);

private:
    void ShowDone();
    void AddTrainingGUI();
    void SetMoneyDirty();
    void ShowUpgradeMaxEffect();
    void UpdateBar(engine::Image* fill, engine::Text* text, std::string_view trainingId, float dt);

    std::vector<std::function<void()>> _evtShowTutorialUpgrade;
    engine::RoutineHandle showDone_;  // waits for an advert to close
    bool _started = false;
    int _fightStatus = -1;
    engine::Tween _fightPulse;
};

}  // namespace game
