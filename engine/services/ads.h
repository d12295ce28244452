// The ads mediation SDK seam: interstitials (full-screen adverts between
// screens) and rewarded videos (watched by choice for a reward); the banner
// unit is only initialised. Calls go in; what happens comes back as events,
// always on the main thread, each listener bound to a receiver (the handler's
// owner) so a destroyed owner is never called. A listener that throws is
// logged and the others still hear the event.
//
// engine::services::Current().ads() hands out the backend: the desktop one
// (desktop.h) shows a simulated advert over the game, tests script one
// (recording.h).
#pragma once
#include <string>
#include <utility>

#include "engine/core/signal.h"

namespace engine::services {

// The ad units the SDK is initialised with.
inline constexpr const char* kAdUnitRewardedVideo = "rewardedvideo";
inline constexpr const char* kAdUnitInterstitial = "interstitial";
inline constexpr const char* kAdUnitBanner = "banner";

struct AdError {
    int code = 0;
    std::string description;
};

// Where a rewarded video was shown and what it grants.
struct AdPlacement {
    std::string name = "DefaultRewardedVideo";
    std::string rewardName = "Reward";
    int rewardAmount = 1;
};

// Reports a listener that threw; the others still run.
void LogFailedAdListener(const char* what);

template <class... Args>
class AdSignal : public Signal<Args...> {
public:
    void Invoke(Args... args) {
        this->Each([&](const typename Signal<Args...>::Handler& h) {
            try {
                h(args...);
            } catch (const std::exception& e) {
                LogFailedAdListener(e.what());
            } catch (...) {
                LogFailedAdListener("unknown exception");
            }
        });
    }
};

struct AdEvents {
    AdSignal<> interstitialReady;
    AdSignal<const AdError&> interstitialLoadFailed;
    AdSignal<> interstitialOpened;
    AdSignal<> interstitialShowSucceeded;
    AdSignal<const AdError&> interstitialShowFailed;
    AdSignal<> interstitialClicked;
    AdSignal<> interstitialClosed;

    AdSignal<> rewardedOpened;
    AdSignal<> rewardedClosed;
    AdSignal<bool> rewardedAvailabilityChanged;
    AdSignal<> rewardedStarted;
    AdSignal<> rewardedEnded;
    AdSignal<const AdPlacement&> rewardedReceived;
    AdSignal<const AdError&> rewardedShowFailed;
    AdSignal<const AdPlacement&> rewardedClicked;
};

class IAdsSdk {
public:
    virtual ~IAdsSdk() = default;

    AdEvents events;

    // Events on the main thread (the only way this game takes them).
    virtual void SetClientSideCallbacks(bool on) = 0;
    virtual std::string AdvertiserId() = 0;
    virtual void ValidateIntegration() = 0;
    virtual void ShouldTrackNetworkState(bool track) = 0;
    virtual void SetAdaptersDebug(bool debug) = 0;
    virtual void SetUserId(const std::string& id) = 0;
    // Once per ad unit; rewarded videos load by themselves once their unit is up.
    virtual void Init(const std::string& appKey, const std::string& adUnit) = 0;
    virtual void OnApplicationPause(bool paused) = 0;

    // Answers with interstitialReady or interstitialLoadFailed.
    virtual void LoadInterstitial() = 0;
    virtual bool IsInterstitialReady() = 0;
    virtual void ShowInterstitial() = 0;
    virtual bool IsRewardedVideoAvailable() = 0;
    virtual void ShowRewardedVideo() = 0;
};

}  // namespace engine::services
