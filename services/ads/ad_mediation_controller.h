// Owns the ads SDK: starts it on its first frame, hears its events, keeps an
// interstitial loaded in the background (a load a second while none is
// loaded and the device is online; a loaded one is asked again after 300
// seconds, as it can expire), counts the adverts shown in the player record
// and logs an analytics event at every step. A single component kept across
// scene loads. The flags are shared with AdSystem, the facade the game calls.
//
// Its advert settings are the shared assets "Config.Ads.*" (remote settings
// may override them): the application keys, read when it wakes, and how the
// desktop simulation behaves, handed to the platform services before the SDK
// starts; an out-of-range value is clamped with a warning.
#pragma once
#include <functional>
#include <string>

#include "engine/core/routine.h"
#include "engine/core/scene.h"

namespace engine {
enum class NetworkReachability;
template <class T>
class ComponentType;
}  // namespace engine
namespace engine::services {
struct AdError;
struct AdPlacement;
struct AdSimulation;
}  // namespace engine::services

namespace services {

class AdMediationController : public engine::Component {
public:
    // Application keys: settings of 8 hexadecimal characters; only the
    // Android one is used.
    std::string adm_key_android;
    std::string adm_key_ios;
    bool adapterDebug = false;
    bool validateIntegration = false;
    bool shouldTrackNetworkState = false;
    float lastExpireCheckTime = 0;  // real time since start

    const std::string& adm_key() const { return adm_key_android; }

    static void Declare(engine::ComponentType<AdMediationController>& type);

    static void Inter_Show();
    static bool Inter_HasCache();
    // `onReward(rewarded)` runs when the video closes; a later call replaces
    // a callback still pending.
    static void RewardAd_Show(std::function<void(bool)> onReward);
    static bool RewardAd_HasCache();
    static void Initialize();
    static void EnableVolume() {}
    static AdMediationController* Current();

    static bool isRequestingAds();
    static bool hasCache_Interstitial();
    static bool isShowing();
    // An advert covers the game: from the SDK's "opened" to its "closed".
    static bool advertOnScreen();
    static bool hasReceiveReward();
    static bool hasPendingReward();  // a rewarded callback waits for its close
    // How the device reaches the network; tests set their own.
    static void SetReachability(std::function<engine::NetworkReachability()> reachability);

    void Init();
    void AddListeners();
    void RemoveListeners();
    engine::Routine Process();

    void OnInterstitialReady();
    void OnInterstitialLoadFailed(const engine::services::AdError& error);
    void OnInterstitialOpened();
    void OnInterstitialShowSucceeded();
    void OnInterstitialShowFailed(const engine::services::AdError& error);
    void OnInterstitialClicked();
    void OnInterstitialClosed();
    void OnRewardedOpened();
    void OnRewardedClosed();
    void OnRewardedAvailabilityChanged(bool available);
    void OnRewardedStarted() {}
    void OnRewardedEnded() {}
    void OnRewarded(const engine::services::AdPlacement& placement);
    void OnRewardedShowFailed(const engine::services::AdError& error);
    void OnRewardedClicked(const engine::services::AdPlacement& placement);

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

private:
    bool isInstance() const { return Current() == this; }
    engine::RoutineHandle process_;
    bool listening_ = false;
};

// The desktop simulation's settings from the shared assets, clamped with a
// warning where out of range; a missing asset keeps the default.
engine::services::AdSimulation ReadAdSimulation();

}  // namespace services
