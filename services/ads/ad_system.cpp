/*
 * Forwards the game's advert calls to the static methods of AdMediationController and keeps one
 * AdSystem component registered in the context. The forwarding does not use that component, and
 * Initialize creates only AdSystem, so the controller needs its own Initialize call.
 */
#include "services/ads/ad_system.h"

#include <utility>

#include "engine/core/context.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "services/ads/ad_mediation_controller.h"

namespace services {
namespace {

struct AdSystemState {
    engine::WeakRef<AdSystem> api;
};

AdSystemState& State() {
    return engine::Context::Current().Get<AdSystemState>();
}

}  // namespace

void AdSystem::Inter_Show() {
    AdMediationController::Inter_Show();
}
void AdSystem::RewardAd_Show(std::function<void(bool)> onReward) {
    AdMediationController::RewardAd_Show(std::move(onReward));
}
bool AdSystem::inter_hasCache() {
    return AdMediationController::hasCache_Interstitial();
}
bool AdSystem::rewardAd_hasCache() {
    return AdMediationController::RewardAd_HasCache();
}

bool AdSystem::advertOnScreen() {
    return AdMediationController::advertOnScreen();
}

AdSystem* AdSystem::Current() {
    return State().api.get();
}

void AdSystem::Initialize() {
    if (Current()) return;
    engine::CurrentWorld().CreateObject("~AdSystem").AddComponent<AdSystem>();
}

// The first component to wake stays registered; a later one destroys itself and returns before it
// is kept across scene loads.
void AdSystem::Awake() {
    auto& s = State();
    if (s.api && s.api.get() != this) {
        engine::LogWarning("Multiple AdSystem found!!!");
        gameObject().world().Destroy(*this);
        return;
    }
    s.api = this;
    gameObject().world().DontDestroyOnLoad(gameObject());
}

// The comparison keeps a destroyed duplicate from clearing the registration of the live component.
void AdSystem::OnDestroy() {
    if (State().api.get() == this) State().api = nullptr;
}

}  // namespace services
