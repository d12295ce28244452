// Idle income: a component of the game scene that pays the player's idle
// money ("getIdleMoney") every cycle while it runs. A cycle lasts 1 second,
// less while the player taps (down to 0.65 s at the full tap rate) and 0.25 s
// under auto-tap; the double-money boost doubles each payout. The fill of the
// current cycle (0 to 1) is published for the money display.
#pragma once
#include "engine/content/registry.h"
#include "engine/core/scene.h"
#include "varasset/vasset.h"

namespace game {

class FarmMoney : public engine::Component {
public:
    static constexpr float DEFAULT_TIME_COOLDOWN = 1.0f;

    varasset::BoolAsset* isPauseFarmMoney = nullptr;  // stops the timer (not a due payout)
    varasset::FloatAsset* speedTapTap = nullptr;      // tap rate 0..1
    varasset::FloatAsset* farmMoneyPercentFill = nullptr;
    varasset::BoolAsset* isAutoTap = nullptr;
    float _percentForFastTap = 0.35f;
    float _percentForAutoTap = 0.75f;

    float m_timeCooldown = 0;
    float _currentSpeedTap = 0;  // the tap rate, smoothed

    // A new cycle from 0, un-paused.
    void StartAdd();
    float GetCurrentTargetCooldown() const;

    void Update() override;
    void LateUpdate() override;
    // Content binds the four assets by name; the fill must be the registry's
    // fill asset (the money display reads that one).
    static void Declare(engine::ComponentType<FarmMoney>& t);
};

}  // namespace game
