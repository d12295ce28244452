// The advert facade the game calls: show an interstitial, show a rewarded
// video with a callback told whether the reward was earned, and whether an
// advert of each kind is loaded. It holds no state; AdMediationController
// does the work. A single component kept across scene loads.
//
//   AdSystem::RewardAd_Show([](bool rewarded) { if (rewarded) GiveBonus(); });
#pragma once
#include <functional>

#include "engine/core/scene.h"

namespace services {

class AdSystem : public engine::Component {
public:
    static void Inter_Show();
    static void RewardAd_Show(std::function<void(bool)> onReward);
    static bool inter_hasCache();
    static bool rewardAd_hasCache();
    // An advert covers the game now, from its opening to its closing: no
    // screen opens under it.
    static bool advertOnScreen();
    static void Initialize();
    static AdSystem* Current();

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace services
