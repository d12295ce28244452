/*
 * Hands out one backend per platform service. An accessor that finds its slot empty builds the
 * desktop backend, keeps it, and returns the same object from then on. Settings passed to a
 * backend's constructor must therefore be in place before its accessor is first called.
 */
#include "engine/services/services.h"

#include "engine/core/context.h"
#include "engine/core/log.h"
#include "engine/services/ads.h"
#include "engine/services/desktop.h"

namespace engine::services {

const char* DependencyStatusName(DependencyStatus s) {
    switch (s) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableDisabled:
            return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid:
            return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing:
            return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission:
            return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdateRequired:
            return "UnavailableUpdateRequired";
        case DependencyStatus::UnavailableUpdating:
            return "UnavailableUpdating";
        case DependencyStatus::UnavailableOther:
            return "UnavailableOther";
    }
    // Reached only by a value outside the enumeration, such as one cast from an integer.
    return "?";
}

// Defined here, where ads.h is included: the header only forward-declares IAdsSdk, and unique_ptr
// needs the complete type to delete it.
Services::Services() = default;
Services::~Services() = default;

IAnalytics& Services::analytics() {
    if (!analytics_) analytics_ = std::make_unique<JsonLinesEvents>("analytics.jsonl", "analytics_user.json");
    return *analytics_;
}

IUrlOpener& Services::urlOpener() {
    if (!urlOpener_) urlOpener_ = std::make_unique<DesktopUrlOpener>(openUrls);
    return *urlOpener_;
}

IEventTracker& Services::attribution() {
    if (!attribution_) attribution_ = std::make_unique<JsonLinesEvents>("attribution.jsonl");
    return *attribution_;
}

IEventTracker& Services::engineAnalytics() {
    if (!engineAnalytics_) engineAnalytics_ = std::make_unique<JsonLinesEvents>("engine_analytics.jsonl");
    return *engineAnalytics_;
}

IRemoteConfig& Services::remoteConfig() {
    if (!remoteConfig_)
        remoteConfig_ = std::make_unique<DesktopRemoteConfig>(remoteConfigUrl, remoteConfigTimeout);
    return *remoteConfig_;
}

ILocalNotificationService& Services::notifications() {
    if (!notifications_) notifications_ = std::make_unique<DesktopNotifications>();
    return *notifications_;
}

IAdsSdk& Services::ads() {
    if (!ads_) ads_ = std::make_unique<DesktopAds>();
    return *ads_;
}

void Services::SetAds(std::unique_ptr<IAdsSdk> s) {
    // Destroys the previous backend, so references taken earlier from ads() dangle. Setting null
    // makes the next ads() call build the desktop one.
    ads_ = std::move(s);
}

void LogFailedAdListener(const char* what) {
    LogError(std::string("An advert listener failed: ") + what);
}

// Looked up through the context on each call, so the result follows a change of current context.
Services& Current() {
    return Context::Current().Get<Services>();
}

}  // namespace engine::services
