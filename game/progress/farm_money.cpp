/*
 * Pays idle money in cycles: Update adds frame time to a timer, and on the first frame that finds
 * the cycle complete it restarts the timer and runs the payout commands. LateUpdate eases the tap
 * rate that sets the cycle's length.
 */
#include "game/progress/farm_money.h"

#include <algorithm>
#include <climits>

#include "corelib/api_system.h"
#include "engine/core/context.h"
#include "game/data/campaign.h"
#include "game/progress/registry_access.h"
#include "game/progress/user_info.h"

namespace game {

void FarmMoney::StartAdd() {
    m_timeCooldown = 0;
    if (isPauseFarmMoney) isPauseFarmMoney->Value(false);
}

float FarmMoney::GetCurrentTargetCooldown() const {
    // Auto-tap replaces the tap bonus instead of adding to it. With the default, a smoothed rate
    // of 0.5 gives 1 - 0.35 * 0.5 = 0.825 s.
    float k = varasset::ValueOf(isAutoTap) ? _percentForAutoTap : _percentForFastTap * _currentSpeedTap;
    return std::clamp(DEFAULT_TIME_COOLDOWN - k, 0.0f, 1.0f);
}

void FarmMoney::Update() {
    float cycle = GetCurrentTargetCooldown();
    if (m_timeCooldown < cycle) {
        if (!varasset::ValueOf(isPauseFarmMoney)) m_timeCooldown += engine::GameTime().deltaTime;
        // A cycle of 0 fails the test above, so it never becomes the divisor here.
        if (farmMoneyPercentFill) farmMoneyPercentFill->Value(std::clamp(m_timeCooldown / cycle, 0.0f, 1.0f));
        return;
    }
    // Time past the cycle's end is dropped, so a long frame still pays once.
    m_timeCooldown = 0;
    if (farmMoneyPercentFill) farmMoneyPercentFill->Value(1.0f);
    int amount = corelib::ApiSystem::Execute(UserInfo::CMD_GetIdleMoney);
    if (IsX2Money() && amount > 0) amount = campaign::SaturatingMultiply(amount, 2);
    corelib::ApiSystem::Execute(UserInfo::CMD_ChangeUserMoney, amount);
}

void FarmMoney::LateUpdate() {
    float target = varasset::ValueOf(speedTapTap);
    // The cap of 1 keeps a long frame from overshooting the target; a 0.1 s frame closes 15% of
    // the gap.
    _currentSpeedTap += (target - _currentSpeedTap) * std::min(1.0f, engine::GameTime().deltaTime * 1.5f);
}

void FarmMoney::Declare(engine::ComponentType<FarmMoney>& t) {
    t.Field("isPauseFarmMoney", &FarmMoney::isPauseFarmMoney)
        .Field("speedTapTap", &FarmMoney::speedTapTap)
        .Field("farmMoneyPercentFill", &FarmMoney::farmMoneyPercentFill)
        .Field("isAutoTap", &FarmMoney::isAutoTap)
        .Field("_percentForFastTap", &FarmMoney::_percentForFastTap)
        .Field("_percentForAutoTap", &FarmMoney::_percentForAutoTap);
}

}  // namespace game
