/*
 * Keeps the advert flags in an AdState held by the context; the static calls read it and the SDK's
 * event handlers write most of it. Awake claims the single instance, OnEnable attaches the
 * handlers and starts Process, and Start hands the settings and the key to the SDK. Process raises
 * the request flag and asks for an interstitial; the ready or failed event lowers the flag, and
 * the next pass decides afresh. For a rewarded video the caller's callback is parked in AdState,
 * the reward event sets a flag, and the close event takes the callback out and passes it that
 * flag.
 */
#include "services/ads/ad_mediation_controller.h"

#include <fmt/format.h>

#include <climits>
#include <cmath>
#include <utility>

#include "engine/content/registry.h"
#include "engine/core/assets.h"
#include "engine/core/context.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/net/http.h"
#include "engine/services/ads.h"
#include "engine/services/services.h"
#include "game/data/campaign.h"
#include "game/data/global_va.h"
#include "game/progress/user_info.h"
#include "services/analytics/analytic_system.h"
#include "varasset/vasset.h"

namespace services {
namespace {

using engine::services::AdError;
using engine::services::AdPlacement;

// Lives in the context and not in the component, so the static queries have an answer even when no
// controller exists.
struct AdState {
    engine::WeakRef<AdMediationController> api;
    bool isRequestingAds = false;
    bool hasCache_Interstitial = false;
    // Follows rewarded videos only: RewardAd_Show and OnRewardedOpened raise it, OnRewardedClosed
    // lowers it. An interstitial changes onScreen alone.
    bool isShowing = false;
    bool onScreen = false;  // an advert covers the game: from its opening to its closing
    bool hasReceiveReward = false;
    bool hasCache_RewardAd = false;
    // Non-empty from RewardAd_Show until OnRewardedClosed takes it out, which is what
    // hasPendingReward reports.
    std::function<void(bool)> rewardAd;
    std::function<engine::NetworkReachability()> reachability = engine::InternetReachability;
};

AdState& State() {
    return engine::Context::Current().Get<AdState>();
}

engine::services::IAdsSdk& Sdk() {
    return engine::services::Current().ads();
}

void Log(const char* eventName) {
    AnalyticSystem::LogEvent(eventName);
}

// Counted only once the registry is up; the record is saved with its next change.
void CountShown(int game::UserInfo::*counter) {
    if (!game::GlobalVA::isInited()) return;
    if (game::UserInfo* user = game::GlobalVA::userInfo()) {
        user->*counter = game::campaign::SaturatingAdd(user->*counter, 1);
    }
}

constexpr double kExpireCheckSeconds = 300;

template <class A>
A* Setting(const char* name) {
    return engine::Assets::Current().FindAs<A>(name);
}

// A missing asset and an asset without a value both give empty text, but only the missing one is
// logged.
std::string SettingText(const char* name) {
    auto* asset = Setting<varasset::StringAsset>(name);
    if (!asset) {
        engine::LogWarning(fmt::format("Advert setting {} not found", name));
        return {};
    }
    return asset->Value().value_or("");
}

// Returns the fallback as it is when the asset is missing; only a value that was read is clamped.
// With the range 0 to 1, a value of 1.5 becomes 1 and -0.2 becomes 0.
double SettingNumber(const char* name, double fallback, double min, double max) {
    auto* asset = Setting<varasset::FloatAsset>(name);
    if (!asset) {
        engine::LogWarning(fmt::format("Advert setting {} not found; using {}", name, fallback));
        return fallback;
    }
    double v = asset->Value();
    if (v >= min && v <= max) return v;
    // NaN fails both comparisons of the range check and would fall through to max here, so it is
    // tested first and becomes min.
    double clamped = std::isnan(v) ? min : v < min ? min : max;
    engine::LogWarning(
        fmt::format("Advert setting {} = {} is outside {} to {}; set to {}", name, v, min, max, clamped));
    return clamped;
}

bool SettingFlag(const char* name) {
    auto* asset = Setting<varasset::BoolAsset>(name);
    if (!asset) engine::LogWarning(fmt::format("Advert setting {} not found; using false", name));
    return varasset::ValueOf(asset);
}

}  // namespace

engine::services::AdSimulation ReadAdSimulation() {
    engine::services::AdSimulation s;
    s.fill = SettingNumber("Config.Ads.Fill", s.fill, 0, 1);
    s.loadDelay = SettingNumber("Config.Ads.LoadDelay", s.loadDelay, 0, 60);
    s.length = SettingNumber("Config.Ads.Length", s.length, 0, 120);
    s.closeAfter = SettingNumber("Config.Ads.CloseAfter", s.closeAfter, 0, 120);
    s.loadFails = SettingFlag("Config.Ads.LoadFails");
    s.showFails = SettingFlag("Config.Ads.ShowFails");
    return s;
}

void AdMediationController::Declare(engine::ComponentType<AdMediationController>& type) {
    type.Field("adapterDebug", &AdMediationController::adapterDebug)
        .Field("validateIntegration", &AdMediationController::validateIntegration)
        .Field("shouldTrackNetworkState", &AdMediationController::shouldTrackNetworkState);
}

AdMediationController* AdMediationController::Current() {
    return State().api.get();
}
bool AdMediationController::isRequestingAds() {
    return State().isRequestingAds;
}
bool AdMediationController::hasCache_Interstitial() {
    return State().hasCache_Interstitial;
}
bool AdMediationController::isShowing() {
    return State().isShowing;
}
bool AdMediationController::advertOnScreen() {
    return State().onScreen;
}
bool AdMediationController::hasReceiveReward() {
    return State().hasReceiveReward;
}
bool AdMediationController::hasPendingReward() {
    return static_cast<bool>(State().rewardAd);
}
bool AdMediationController::Inter_HasCache() {
    return State().hasCache_Interstitial;
}
bool AdMediationController::RewardAd_HasCache() {
    return State().hasCache_RewardAd;
}
// The function must not be empty: Process calls it without a check whenever nothing is loaded or
// loading.
void AdMediationController::SetReachability(std::function<engine::NetworkReachability()> reachability) {
    State().reachability = std::move(reachability);
}

// Awake registers the new component in AdState, and that registration makes a later call return
// early while the component lives.
void AdMediationController::Initialize() {
    if (Current()) return;
    engine::CurrentWorld().CreateObject("~AdMediationController").AddComponent<AdMediationController>();
}

// The first component to wake becomes the instance. A later one destroys itself and returns before
// it can replace the registration or read the keys; the isInstance() checks in the other callbacks
// keep it away from the SDK.
void AdMediationController::Awake() {
    auto& s = State();
    if (s.api && s.api.get() != this) {
        engine::LogWarning("Multiple AdMediationController found!!!");
        gameObject().world().Destroy(*this);
        return;
    }
    s.api = this;
    gameObject().world().DontDestroyOnLoad(gameObject());
    adm_key_android = SettingText("Config.Ads.AppKeyAndroid");
    adm_key_ios = SettingText("Config.Ads.AppKeyIos");
}

void AdMediationController::OnEnable() {
    if (!isInstance()) return;
    AddListeners();
    process_ = StartRoutine(Process());
}

void AdMediationController::Start() {
    if (isInstance()) Init();
}

// Needs no instance check: a duplicate never set listening_, so RemoveListeners returns at once.
void AdMediationController::OnDisable() {
    RemoveListeners();
    StopRoutine(process_);
}

// Only the registered component clears the reference; a duplicate being destroyed must leave the
// surviving one in place.
void AdMediationController::OnDestroy() {
    if (isInstance()) State().api = nullptr;
}

void AdMediationController::OnApplicationPause(bool paused) {
    if (isInstance()) Sdk().OnApplicationPause(paused);
}

// Order matters: the simulation settings, the callback mode, the debug switches and the user id
// are all set before the first ad unit is started. The advertiser id doubles as the user id, and
// the three units share one application key.
void AdMediationController::Init() {
    auto& platform = engine::services::Current();
    platform.adSimulation = ReadAdSimulation();
    auto& sdk = platform.ads();
    sdk.SetClientSideCallbacks(true);
    std::string advertiserId = sdk.AdvertiserId();
    if (validateIntegration) sdk.ValidateIntegration();
    sdk.ShouldTrackNetworkState(shouldTrackNetworkState);
    sdk.SetAdaptersDebug(adapterDebug);
    sdk.SetUserId(advertiserId);
    for (const char* unit : {engine::services::kAdUnitRewardedVideo, engine::services::kAdUnitInterstitial,
                             engine::services::kAdUnitBanner})
        sdk.Init(adm_key(), unit);
}

// The handlers capture a raw `this`, so they must be gone before the component is. `this` is also
// the key RemoveListeners uses, so an event added here needs its matching line there.
void AdMediationController::AddListeners() {
    listening_ = true;
    auto& e = Sdk().events;
    e.interstitialReady.AddListener(this, [this] { OnInterstitialReady(); });
    e.interstitialLoadFailed.AddListener(this, [this](const AdError& err) { OnInterstitialLoadFailed(err); });
    e.interstitialOpened.AddListener(this, [this] { OnInterstitialOpened(); });
    e.interstitialShowSucceeded.AddListener(this, [this] { OnInterstitialShowSucceeded(); });
    e.interstitialShowFailed.AddListener(this, [this](const AdError& err) { OnInterstitialShowFailed(err); });
    e.interstitialClicked.AddListener(this, [this] { OnInterstitialClicked(); });
    e.interstitialClosed.AddListener(this, [this] { OnInterstitialClosed(); });
    e.rewardedOpened.AddListener(this, [this] { OnRewardedOpened(); });
    e.rewardedClosed.AddListener(this, [this] { OnRewardedClosed(); });
    e.rewardedAvailabilityChanged.AddListener(this, [this](bool a) { OnRewardedAvailabilityChanged(a); });
    e.rewardedStarted.AddListener(this, [this] { OnRewardedStarted(); });
    e.rewardedEnded.AddListener(this, [this] { OnRewardedEnded(); });
    e.rewardedReceived.AddListener(this, [this](const AdPlacement& p) { OnRewarded(p); });
    e.rewardedShowFailed.AddListener(this, [this](const AdError& err) { OnRewardedShowFailed(err); });
    e.rewardedClicked.AddListener(this, [this](const AdPlacement& p) { OnRewardedClicked(p); });
}

void AdMediationController::RemoveListeners() {
    // Reads and clears the flag in one step, so a repeated call, or one without a prior
    // AddListeners, does nothing.
    if (!std::exchange(listening_, false)) return;
    auto& e = Sdk().events;
    e.interstitialReady.RemoveListener(this);
    e.interstitialLoadFailed.RemoveListener(this);
    e.interstitialOpened.RemoveListener(this);
    e.interstitialShowSucceeded.RemoveListener(this);
    e.interstitialShowFailed.RemoveListener(this);
    e.interstitialClicked.RemoveListener(this);
    e.interstitialClosed.RemoveListener(this);
    e.rewardedOpened.RemoveListener(this);
    e.rewardedClosed.RemoveListener(this);
    e.rewardedAvailabilityChanged.RemoveListener(this);
    e.rewardedStarted.RemoveListener(this);
    e.rewardedEnded.RemoveListener(this);
    e.rewardedReceived.RemoveListener(this);
    e.rewardedShowFailed.RemoveListener(this);
    e.rewardedClicked.RemoveListener(this);
}

// Makes one decision a second, in real time: wait for a running load, recheck a loaded advert, or
// request a new one. A failed load therefore gets its retry on a following pass, with no counter
// or growing delay.
engine::Routine AdMediationController::Process() {
    co_await engine::RealSeconds(1);
    while (true) {
        auto& s = State();
        if (s.isRequestingAds) {
            // a load is in flight: its answer clears the flag
        } else if (s.hasCache_Interstitial) {
            float now = static_cast<float>(engine::GameTime().realtimeSinceStartup);
            // The interval runs from the last check, not from the load. The time starts at 0, so
            // the first check falls just after second 300; an advert loaded at second 400 is then
            // asked again shortly after second 600. If the SDK says it is gone, the next pass
            // requests another.
            if (now - lastExpireCheckTime > kExpireCheckSeconds) {
                lastExpireCheckTime = now;
                s.hasCache_Interstitial = Sdk().IsInterstitialReady();
            }
        } else if (s.reachability() != engine::NetworkReachability::NotReachable) {
            // Raised before the call, so that an answer arriving during LoadInterstitial is not
            // overwritten and the flag cannot stay up after it.
            s.isRequestingAds = true;
            Sdk().LoadInterstitial();
            Log("fullads_request");
        }
        co_await engine::RealSeconds(1);
    }
}

// Asks the SDK and not the cached flag, which Process may not have refreshed for up to 300
// seconds.
void AdMediationController::Inter_Show() {
    auto& sdk = Sdk();
    if (!sdk.IsInterstitialReady()) {
        Log("videoads_show_notready");
        return;
    }
    Log("videoads_show_ready");
    Log("fullads_show_called");
    CountShown(&game::UserInfo::nFullAdsShow);
    sdk.ShowInterstitial();
}

void AdMediationController::RewardAd_Show(std::function<void(bool)> onReward) {
    auto& s = State();
    s.isShowing = true;
    // Clears the result of an earlier video, so the new callback can only hear true for a reward
    // received after this point. This and the callback are set before ShowRewardedVideo, so events
    // raised during that call already find them.
    s.hasReceiveReward = false;
    s.rewardAd = std::move(onReward);
    auto& sdk = Sdk();
    if (!sdk.IsRewardedVideoAvailable()) {
        Log("videoads_show_notready");
        Log("videoads_show videoads_show_failed");
        engine::LogWarning("Reward Ad not ready!");
        return;
    }
    Log("videoads_show_ready");
    Log("videoads_show");
    CountShown(&game::UserInfo::nVideoAdsShow);
    sdk.ShowRewardedVideo();
}

void AdMediationController::OnInterstitialReady() {
    auto& s = State();
    s.isRequestingAds = false;
    s.hasCache_Interstitial = true;
    Log("fullads_request_success");
}

// With both flags down, Process requests again on its next pass if the device is online.
void AdMediationController::OnInterstitialLoadFailed(const AdError& /*error*/) {
    auto& s = State();
    s.isRequestingAds = false;
    s.hasCache_Interstitial = false;
    Log("fullads_request_failed");
}

void AdMediationController::OnInterstitialOpened() {
    State().onScreen = true;
}

void AdMediationController::OnInterstitialShowSucceeded() {
    Log("fullads_show_success");
}

void AdMediationController::OnInterstitialShowFailed(const AdError& /*error*/) {
    Log("fullads_show_failed");
}

void AdMediationController::OnInterstitialClicked() {
    Log("fullads_click");
}

// The cache flag stayed up while the advert was shown, so it is asked for anew here; a false
// answer lets Process load the next one.
void AdMediationController::OnInterstitialClosed() {
    State().onScreen = false;
    State().hasCache_Interstitial = Sdk().IsInterstitialReady();
    Log("fullads_finish");
}

void AdMediationController::OnRewardedOpened() {
    State().isShowing = true;
    State().onScreen = true;
}

// The callback hears true only if OnRewarded ran before this event.
void AdMediationController::OnRewardedClosed() {
    auto& s = State();
    s.isShowing = false;
    s.onScreen = false;
    // Taken out of the state, with isShowing already lowered, before it runs: a callback may then
    // call RewardAd_Show itself, and the new callback and flag survive this handler.
    auto onReward = std::exchange(s.rewardAd, nullptr);
    if (onReward) {
        // A caller's failing callback must not leave the advert state half done.
        try {
            onReward(s.hasReceiveReward);
        } catch (const std::exception& e) {
            engine::LogError(std::string("The rewarded advert's callback failed: ") + e.what());
        } catch (...) {
            engine::LogError("The rewarded advert's callback failed: unknown exception");
        }
    }
    s.hasReceiveReward = false;
}

void AdMediationController::OnRewardedAvailabilityChanged(bool available) {
    if (available) State().hasCache_RewardAd = Sdk().IsRewardedVideoAvailable();
}

void AdMediationController::OnRewarded(const AdPlacement& /*placement*/) {
    State().hasReceiveReward = true;
    Log("videoads_rewardReceived");
}

void AdMediationController::OnRewardedShowFailed(const AdError& /*error*/) {
    State().hasReceiveReward = false;
    Log("videoads_show videoads_show_failed");
}

void AdMediationController::OnRewardedClicked(const AdPlacement& /*placement*/) {
    Log("videoads_click");
}

}  // namespace services
