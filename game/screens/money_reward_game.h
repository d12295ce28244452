// The bonus bag of the main base: every so often a bag flies across the
// screen along a curve; a tap on it offers a rewarded advert that pays the
// bag's bonus. The three bonuses come in shuffled turn (each once in every
// set of three flights): a sum of money, then a new wait and flight; or a
// timed double-money or auto-tap boost, whose indicator counts down on game
// time (a paused game holds it) and whose end restarts the flights.
//
// The main base starts it (StartController, StartMove) and calls Reset when
// the player goes to a fight: the bag is gone and the boosts end. No bag
// flies while the main base is away or the tutorial's fight step waits; the
// flights start again when the main base comes back.
//
// The bag flies inside the template's "flightArea" (the band of the main
// base between its top buttons and its bottom panel, where it covers no
// button), entering and leaving beside the screen's edges.
#pragma once
#include <functional>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/content/registry.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/tween/tween.h"

namespace varasset {
class BoolAsset;
class FloatAsset;
class VEvent;
}  // namespace varasset
namespace engine {
class Animator;
class Button;
class Canvas;
class Image;
class RectTransform;
class Text;
}  // namespace engine
namespace corelib {
class PrefabModule;
class VisualState;
}  // namespace corelib

namespace game {

class MoneyRewardGame : public engine::Component {
public:
    enum class StateGame { X2 = 0, AutoTap = 1, Money = 2 };
    using RewardAdShow = std::function<void(std::function<void(bool)>)>;

    engine::TemplateId moduleId{"Panel - MoneyRewardGame"};
    varasset::FloatAsset* showTime = nullptr;         // seconds one flight takes
    varasset::FloatAsset* delayTime = nullptr;        // seconds before each flight
    varasset::FloatAsset* rewardExistTime = nullptr;  // seconds a boost lasts
    varasset::BoolAsset* isAutoTap = nullptr;
    varasset::BoolAsset* isX2Money = nullptr;
    varasset::VEvent* action_ExplodeMoney = nullptr;
    // The ads facade unless a test sets its own.
    RewardAdShow rewardAdShow;

    static void Declare(engine::ComponentType<MoneyRewardGame>& type);

    void StartController();
    void StartMove();
    void Reset();
    void SetupRewardMoney();
    // The tutorial's fight step is still to come: no bag may distract from it.
    static bool CheckBlockRewardWhenHaveTutorial();
    std::vector<glm::vec3> SetCurveRewardMoney() const;
    std::vector<glm::vec3> SetCurveRewardX2_Tap() const;
    void PlayRewardMoney();
    void PlayRewardX2_Tap();
    void PlayTweener(std::vector<glm::vec3> path);
    void OnClickBtn();
    void RewardMoney(bool success);
    void RewardX2Money(bool success);
    void RewardAutoTap(bool success);

    void OnEnable() override;
    void OnDisable() override;

    StateGame state() const { return _state; }
    bool flying() const { return _tweenerBagMoneyMove.IsActive(); }
    bool waiting() const { return _waiting; }
    const std::vector<StateGame>& randomStates() const { return _lstRandomState; }
    corelib::PrefabModule* view() const { return m_View.get(); }
    engine::RectTransform* bag() const { return m_bagTrans.get(); }

private:
    void ClearFlight();  // the bag and the boosts gone
    engine::Routine PlayGameReward();
    engine::Routine ShowX2Money();
    engine::Routine ShowAutoTap();
    engine::Routine ShowBoost(varasset::BoolAsset* flag, engine::Animator* animator, engine::Image* fill,
                              engine::Text* countdown, bool& running);
    bool MainbaseAway() const;
    void OnGameEvent(std::string_view name);
    void ShowBag(bool show);
    void HoldFlights();

    engine::WeakRef<corelib::PrefabModule> m_View;
    engine::WeakRef<engine::RectTransform> m_bagTrans;
    engine::WeakRef<engine::RectTransform> m_flightArea;
    engine::WeakRef<engine::Button> m_btnBag;
    engine::WeakRef<corelib::VisualState> m_vsBag;
    engine::WeakRef<engine::Text> m_txtRewardMoney;
    engine::WeakRef<engine::Image> m_imgX2Money, m_imgAutoTap;
    engine::WeakRef<engine::Text> m_txtX2Money, m_txtAutoTap;
    engine::WeakRef<engine::Animator> m_animatorX2Money, m_animatorAutoTap;
    engine::Tween _tweenerBagMoneyMove;
    engine::RoutineHandle _playGameReward, _resetAutoTap, _resetX2Money;
    bool _waiting = false;  // the wait-and-fly routine runs
    // The player went to a fight: a wait that ends before the main base is
    // back holds its bag (the base is still on screen while it hides).
    bool _awayToFight = false;
    bool _x2Running = false, _autoTapRunning = false;
    StateGame _state = StateGame::Money;
    std::vector<StateGame> _lstRandomState;
    std::vector<glm::vec3> _pathWayPoints;
};

}  // namespace game
