/*
 * Works out what a returning player's open trainings would cost to advance, offers that sum or its
 * multiple, and pays one of them. Init builds the screen and wires the buttons; each finished show
 * leads to Open, which starts a new showing with fresh sums and cleared flags. Both the collect
 * path and the advert path end in Pay, which marks the showing as collected before it does
 * anything else. An advert answers later through a callback carrying the number of its showing,
 * and that number and the collected flag decide whether the answer still counts.
 */
#include "game/screens/view_idle_reward.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

#include "corelib/api_system.h"
#include "corelib/prefab_module.h"
#include "engine/ui/button.h"
#include "engine/ui/game_events.h"
#include "engine/ui/graphic.h"
#include "engine/ui/view.h"
#include "game/data/campaign.h"
#include "game/data/global_va.h"
#include "game/progress/game_utilities.h"
#include "game/progress/training_require.h"
#include "game/progress/training_stat.h"
#include "game/screens/screen_view.h"
#include "services/ads/ad_system.h"
#include "varasset/vasset.h"
#include "varasset/vevent.h"

namespace game {

namespace {

// Lets Init ask whether the template has an advert button before it fetches and wires one.
bool HasElement(const corelib::PrefabModule& view, std::string_view id) {
    return std::any_of(view.lstElement.begin(), view.lstElement.end(),
                       [&](const corelib::ElementInfo& e) { return e.id == id; });
}

// No advert loaded is a failed advert: the player still gets the plain sum
// instead of a tap that does nothing.
void ShowRewardedOrFail(std::function<void(bool)> done) {
    if (!services::AdSystem::rewardAd_hasCache()) return done(false);
    services::AdSystem::RewardAd_Show(std::move(done));
}

std::string PlusMoney(int amount) {
    return "+" + GameUtilities::Currencies::Convert(amount);
}

}  // namespace

void ViewIdleReward::Declare(engine::ComponentType<ViewIdleReward>& type) {
    type.Field("templateId", &ViewIdleReward::templateId)
        .Field("isUpdateMoney", &ViewIdleReward::isUpdateMoney)
        .Field("eventShowTraining", &ViewIdleReward::eventShowTraining)
        .Field("eventExplodeMoney", &ViewIdleReward::eventExplodeMoney);
}

void ViewIdleReward::Init() {
    // Fills only an empty hook, so one set before Init is kept.
    if (!rewardAdShow) rewardAdShow = &ShowRewardedOrFail;
    corelib::PrefabModule* view = screen::Build(*this, m_view, templateId.id);
    if (!view) return;
    m_rewardText = view->GetElementT<engine::Text>("txt_reward");
    m_adsRewardText = view->GetElementT<engine::Text>("txt_ads_reward");
    m_multiplyText = view->GetElementT<engine::Text>("txt_multiply_by_times");
    m_closeButton = view->GetElementT<engine::Button>("btn_close");
    screen::Wire(m_closeButton.get(), *this, [this] { OnCloseButton(); });
    // Escape collects the plain sum, as the collect button does.
    if (auto* screenView = gameObject().GetComponent<engine::View>()) {
        // The handler sits on the view, so it holds a weak reference and does nothing once this
        // component is gone.
        engine::WeakRef<ViewIdleReward> self = this;
        screenView->SetCloseHandler([self] {
            if (ViewIdleReward* reward = self.get()) reward->OnCloseButton();
        });
    }
    if (HasElement(*view, "btn_watch_ads")) {
        m_watchAdsButton = view->GetElementT<engine::Button>("btn_watch_ads");
        screen::Wire(m_watchAdsButton.get(), *this, [this] { HandleAdsButton(); });
    }
}

int ViewIdleReward::GetMoneyEarning() {
    UserInfo* user = GlobalVA::userInfo();
    ListTrainingRequireAsset* require = GlobalVA::lstTraining();
    if (!user || !require) return 0;
    const UserMissionInfo& at = user->missionInfo;
    // Summed in 64 bits, so a total beyond the int range survives until the average is clamped.
    int64_t total = 0;
    int count = 0;
    for (const UserTrainingStat& training : user->lstUserTrainingStat) {
        if (!HaveConditionTraining(*require, at.mission, at.stage, training.trainingId)) continue;
        if (TrainingStatData* data = GlobalVA::GetTrainingStatConfig(training.trainingId))
            for (const UserStat& stat : training.lstUserStat)
                if (const TrainingStat* statData = data->GetTrainingStat(stat.type))
                    total += GetCurrentCost(*statData);
        // A training open at the stage counts even when it has no stat configuration; it then adds
        // nothing and lowers the average.
        ++count;
    }
    if (count == 0) return 0;
    // Whole division: two open trainings whose next steps cost 150 and 91 total 241 and give 120.
    return static_cast<int>(std::min<int64_t>(total / count, INT_MAX));
}

void ViewIdleReward::CalculateMoneyReward() {
    _rewardMoney = GetMoneyEarning();
    _adsRewardMoney = campaign::SaturatingMultiply(_rewardMoney, kAdsMultiplier);
}

void ViewIdleReward::UpdateUI() {
    GameUtilities::String::ToText(m_rewardText.get(), PlusMoney(_rewardMoney));
    GameUtilities::String::ToText(m_adsRewardText.get(), PlusMoney(_adsRewardMoney));
    // The multiplier itself: the advert sum saturates at the int maximum,
    // where dividing it back would no longer read 3.
    GameUtilities::String::ToText(m_multiplyText.get(), "x" + std::to_string(kAdsMultiplier));
}

void ViewIdleReward::OnUIViewFinishShow() {
    // Counted and offered once no advert covers the screen.
    screen::AfterAdverts(*this, opening_, [this] { Open(); });
}

void ViewIdleReward::Open() {
    // The new number makes any advert answer from an earlier showing stale.
    ++_showing;
    _collected = false;
    _waitingAdvert = false;
    CalculateMoneyReward();
    UpdateUI();
    // An advert press in the last showing may have left the button disabled.
    if (engine::Button* ads = m_watchAdsButton.get()) ads->interactable = true;
}

void ViewIdleReward::OnCloseButton() {
    if (_collected) return;
    Pay(_rewardMoney);
}

void ViewIdleReward::HandleAdsButton() {
    if (_collected || _waitingAdvert || !rewardAdShow) return;
    // Set before the call because the hook may answer at once: ShowRewardedOrFail reports false
    // inside it when no advert is loaded, and HandleRewardVideo then clears the flag.
    _waitingAdvert = true;
    // Collect stays open meanwhile: an advert that never answers must not
    // hold the reward back.
    if (engine::Button* ads = m_watchAdsButton.get()) ads->interactable = false;
    rewardAdShow([self = engine::WeakRef<ViewIdleReward>(this), showing = _showing](bool completed) {
        if (ViewIdleReward* screen = self.get(); screen && screen->_showing == showing)
            screen->HandleRewardVideo(completed);
    });
}

void ViewIdleReward::HandleRewardVideo(bool isCompleteAds) {
    _waitingAdvert = false;
    // The player may have collected the plain sum while the advert was still running.
    if (_collected) return;
    Pay(isCompleteAds ? _adsRewardMoney : _rewardMoney);
}

void ViewIdleReward::Pay(int amount) {
    // Set first, so a tap or advert answer set off by the calls below finds the showing already
    // paid.
    _collected = true;
    // A sum of 0 changes no money, but the events below still go out, so the player leaves the
    // screen either way.
    if (amount > 0) corelib::ApiSystem::Execute(UserInfo::CMD_ChangeUserMoney, amount);
    if (isUpdateMoney) isUpdateMoney->Value(true);
    varasset::VUtils::SafeTrigger(eventExplodeMoney);
    engine::GameEvents::Current().Send(ViewIdlerewardEvent::GEMainbase);
    varasset::VUtils::SafeTrigger(eventShowTraining);
}

}  // namespace game
