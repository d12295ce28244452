// The duel's advert power-ups, attack and defense: each button offers a
// rewarded advert whose reward is only logged, since neither power-up does
// anything in this game; the duel screen keeps the panel hidden. The advert
// is asked for through `rewardAdShow`, which the scene points at the ads
// facade (AdSystem::RewardAd_Show); unset, a tap asks for nothing.
#pragma once
#include <functional>

#include "engine/content/registry.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace engine {
class Button;
}
namespace corelib {
class PrefabModule;
}

namespace game {

class AdButtonInGame : public engine::Component {
public:
    using RewardCallback = std::function<void(bool)>;

    engine::WeakRef<corelib::PrefabModule> _view;
    engine::TemplateId viewId{"Panel - PowerUpAds"};
    std::function<void(RewardCallback)> rewardAdShow;

    void StartController() { SetUp(); }
    void SetUp();
    void SetupAdBtn(engine::Button* button, std::function<void()> callback);
    void HandleAttackBtn();
    void HandleDefenseBtn();
    void RewardAdAttack(bool success);
    void RewardAdDefense(bool success);

    static void Declare(engine::ComponentType<AdButtonInGame>& t);
};

}  // namespace game
