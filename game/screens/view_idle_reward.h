// The welcome-back screen: a returning player who has been away long enough
// (the start-up decides by the hour stamps and sends "GE_IdleReward") is
// offered a sum to collect, or three times that sum after watching a
// rewarded advert. The sum is what the trainings open at the current stage
// cost on average for their next steps, so it always buys about one step of
// each stat whatever the stage.
//
// It pays exactly once per showing: collect pays the plain sum; the advert
// pays three times the sum when watched to the end, and the plain sum when
// it is closed early or cannot be shown; any tap or advert answer after the
// payment is ignored. Paying sends the player to the main base, where the
// cash flies into the counter, and restarts the training.
#pragma once
#include <functional>

#include "engine/content/registry.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/ui/view.h"
#include "game/screens/game_events.h"

namespace varasset {
class BoolAsset;
class VEvent;
}  // namespace varasset
namespace engine {
class Button;
class Text;
}  // namespace engine
namespace corelib {
class PrefabModule;
}

namespace game {

class ViewIdleReward : public engine::Component, public engine::ViewListener {
public:
    // Asks for a rewarded advert; `done(true)` once it was watched to the end.
    using RewardAdShow = std::function<void(std::function<void(bool)>)>;
    static constexpr int kAdsMultiplier = 3;

    engine::TemplateId templateId{"Screen - IdleReward"};
    varasset::BoolAsset* isUpdateMoney = nullptr;  // the money counters recount
    varasset::VEvent* eventShowTraining = nullptr;
    varasset::VEvent* eventExplodeMoney = nullptr;  // the cash flies on the main base
    // The ads facade unless a test sets its own. An advert that is not
    // loaded answers false at once.
    RewardAdShow rewardAdShow;

    static void Declare(engine::ComponentType<ViewIdleReward>& type);

    void StartController() { Init(); }
    void Init();
    // The average over the trainings open at the current stage of the sum of
    // their stats' next-step prices; 0 when none is open. Saturates at the
    // int maximum.
    static int GetMoneyEarning();
    void CalculateMoneyReward();
    void UpdateUI();
    void HandleAdsButton();
    void OnCloseButton();
    void HandleRewardVideo(bool isCompleteAds);

    void OnUIViewFinishShow() override;

    int rewardMoney() const { return _rewardMoney; }
    int adsRewardMoney() const { return _adsRewardMoney; }
    bool collected() const { return _collected; }
    corelib::PrefabModule* view() const { return m_view.get(); }

private:
    void Pay(int amount);
    void Open();

    engine::WeakRef<corelib::PrefabModule> m_view;
    engine::WeakRef<engine::Text> m_rewardText, m_adsRewardText, m_multiplyText;
    engine::RoutineHandle opening_;  // waits for an advert to close
    engine::WeakRef<engine::Button> m_closeButton, m_watchAdsButton;
    int _rewardMoney = 0;
    int _adsRewardMoney = 0;
    // Paid for this showing (set again on the next show).
    bool _collected = false;
    bool _waitingAdvert = false;
    // Which showing an advert answer belongs to: an answer to an earlier
    // showing never pays this one.
    int _showing = 0;
};

}  // namespace game
