// The upgrade panel of one training on the main base: three buttons, one per
// stat (exercise, speed, ability), each showing the stat's name, its level,
// a mark per step of the level (filled for the steps bought), the price of
// the next step and the idle money the level adds. A press buys one step,
// fills its mark over half a second, reports the purchase and announces it
// (eventOnUpgrade when the mark is full; evtOnLevelUp at once when the step
// completed a level). A button is closed at the stage's maximum and greyed
// while the money is short, and opens again as soon as the money covers the
// price: its look and its purchase both ask GetUpgradeOffer.
//
// UpgradeController builds the panel from the main base's template (the
// button modules listed under `upgradeId`); ButtonUpgrade is the component
// it adds to each button module.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/registry.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace varasset {
class IntAsset;
class VEvent;
class VRef_SceneItem;
}  // namespace varasset
namespace engine {
class Animator;
class Button;
class Image;
class RectTransform;
class Text;
}  // namespace engine
namespace corelib {
class PrefabModule;
class VisualState;
}  // namespace corelib

namespace game {

struct TrainingStat;
struct UserStat;

class ButtonUpgrade : public engine::Component {
public:
    static constexpr float kStepFillSeconds = 0.5f;

    engine::WeakRef<corelib::PrefabModule> m_view;
    std::vector<engine::WeakRef<engine::Text>> m_lstLevelTxt;
    engine::WeakRef<engine::Text> m_priceTxt;
    engine::WeakRef<engine::Text> m_titleTxt;
    engine::WeakRef<engine::Text> m_idleMoneyTxt;
    engine::WeakRef<corelib::VisualState> m_vsMaxLevel;
    engine::WeakRef<corelib::VisualState> m_vsMaxUpgradeTimes;
    std::vector<engine::WeakRef<engine::Image>> m_lstStep;
    std::string m_vfxCashUpgradeId;
    // Stat data and the player's stat live in the registry for the whole
    // run; a missing one leaves the button inert.
    TrainingStat* trainingStat = nullptr;
    UserStat* userStat = nullptr;
    std::string _trainingId;
    bool enoughMoney = false;
    bool maxStep = false;
    bool _isRuningLastStep = false;
    engine::WeakRef<engine::Button> m_upgradeBtn;
    engine::WeakRef<engine::Animator> _animatorBtn;

    void Init(std::string_view trainingId, int index, varasset::VEvent* onUpgradeEvent,
              varasset::VEvent* evtOnLevelUp, varasset::IntAsset* money);
    // Redraws; times -1 shows the player's step count.
    void UpdateUI(int times);
    void UpdateStateButton();
    // Fills the mark of the step just bought, then triggers eventFinish.
    void ShowAnimUpgrade(varasset::VEvent* eventFinish);
    // The mark fills from the left up to `value` (0..1).
    static void SetProgression(engine::RectTransform& rect, float value);
    void TrackingNimbusEvent(int level, std::string_view miniGame);
    // The button's press.
    void OnClickUpgrade();

    int Money() const;

    void OnDestroy() override;

private:
    varasset::VEvent* _onUpgradeEvent = nullptr;
    varasset::VEvent* _evtOnLevelUp = nullptr;
    varasset::IntAsset* _money = nullptr;
    int _shownState = -1;  // the offer the button shows; -1 before the first check
};

class UpgradeController : public engine::Component {
public:
    engine::WeakRef<corelib::PrefabModule> _view;
    std::string trainingId;
    std::string upgradeId;
    // Only for StandardAlone, which loads the panel's own template.
    std::string viewId;
    std::string vfxCashUpgradeId = "VFX_Cash_Upgrade";
    // Its length (set in the scene) is the number of buttons built.
    std::vector<engine::WeakRef<ButtonUpgrade>> arrButtonUpgrades;
    varasset::VEvent* eventOnUpgrade = nullptr;
    varasset::VEvent* evtRefreshUIUpgrade = nullptr;
    varasset::VEvent* evtOnLevelUp = nullptr;
    varasset::IntAsset* money = nullptr;
    varasset::VRef_SceneItem* refTutorialTargetBtnExercise = nullptr;
    varasset::VRef_SceneItem* refTutorialTargetBtnSpeed = nullptr;
    varasset::VRef_SceneItem* refTutorialTargetBtnAccuracy = nullptr;

    // Builds the panel inside `viewLoad` (the main base's template).
    void StartController(corelib::PrefabModule* viewLoad);
    void StandardAlone();
    void Init();
    void RefreshUI();

    void OnDestroy() override;
    static void Declare(engine::ComponentType<UpgradeController>& t);
};

}  // namespace game
