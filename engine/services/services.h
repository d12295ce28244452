// The platform services the game's facades talk to, each behind a small
// interface: the analytics service (events with text parameters, user
// properties), the install-attribution service and the engine's own analytics
// (events with a text dictionary), the system's address opener (a browser or
// the store, for the game's store page), the remote-configuration service
// (dependency check, fetch, activate, read values as text), the local
// notification service (channels, scheduled notifications, cancel) and the
// ads mediation SDK (engine/services/ads.h).
//
// Services (one per engine Context) hands out the backend of each; the first
// use of one that was not set makes the desktop backend: JSON lines and small
// JSON files in the persistent data folder, remote settings fetched from
// `remoteConfigUrl` through engine/net, a notification schedule posted while
// the game runs, a simulated advert drawn over the game. Tests set recording fakes
// (engine/services/recording.h). Every continuation is delivered on the main thread.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/clock.h"

namespace engine::services {

// Ordered key/value text pairs, as sent.
using Params = std::vector<std::pair<std::string, std::string>>;

class IAnalytics {
public:
    virtual ~IAnalytics() = default;
    virtual void LogEvent(const std::string& name) = 0;
    virtual void LogEvent(const std::string& name, const Params& params) = 0;
    virtual void SetUserProperty(const std::string& name, const std::string& value) = 0;
};

// Install attribution and the engine's analytics: a name and a dictionary.
class IEventTracker {
public:
    virtual ~IEventTracker() = default;
    virtual void TrackEvent(const std::string& name, const Params& params) = 0;
};

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdateRequired,
    UnavailableUpdating,
    UnavailableOther
};
const char* DependencyStatusName(DependencyStatus s);

enum class TaskResult { Completed, Canceled, Faulted };
enum class FetchStatus { Success, Failure, Pending };
enum class ServiceLogLevel { Verbose, Info, Warning, Error };

class IRemoteConfig {
public:
    virtual ~IRemoteConfig() = default;
    virtual void SetLogLevel(ServiceLogLevel level) = 0;
    virtual void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) = 0;
    // cacheExpiry 0: always fetch.
    virtual void Fetch(double cacheExpirySeconds, std::function<void(TaskResult)> done) = 0;
    virtual FetchStatus lastFetchStatus() const = 0;
    virtual void Activate() = 0;
    // Every key the service knows (fetched and activated, or default).
    virtual std::vector<std::string> Keys() const = 0;
    virtual std::optional<std::string> GetValue(const std::string& key) const = 0;
};

enum class NotificationImportance { Low, Default, High };

struct ScheduledNotification {
    int id = 0;
    std::string channel;
    std::string title;
    std::string text;
    WallTime fireTime;
    std::string smallIcon;
    std::string largeIcon;
    std::string data;  // handed back to the received listeners
};

class ILocalNotificationService {
public:
    virtual ~ILocalNotificationService() = default;
    virtual void RegisterChannel(const std::string& id, const std::string& name,
                                 const std::string& description, NotificationImportance importance) = 0;
    // Notifications that fall due while the game runs; the id removes it.
    virtual int AddReceivedListener(std::function<void(const ScheduledNotification&)> listener) = 0;
    virtual void RemoveReceivedListener(int id) = 0;
    // A notification with an id already scheduled replaces it.
    virtual void Send(const ScheduledNotification& notification) = 0;
    virtual void Cancel(int id) = 0;
    virtual void CancelAll() = 0;
};

// Hands an address to the system's opener. Callers check what they open:
// the opener opens whatever it is given.
class IUrlOpener {
public:
    virtual ~IUrlOpener() = default;
    virtual void OpenUrl(const std::string& url) = 0;
};

class IAdsSdk;

// How the desktop advert backend behaves, so that every path of the SDK can
// be played: the game sets it from its advert settings before it starts the
// SDK, and the backend reads it at every load and show.
struct AdSimulation {
    double fill = 1;         // share of loads that bring an advert, 0 to 1
    double loadDelay = 2;    // seconds from a load to its answer
    double length = 5;       // seconds an advert runs, then it closes itself
    double closeAfter = 2;   // seconds before its close button shows
    bool loadFails = false;  // every load fails
    bool showFails = false;  // every show fails
};

class Services {
public:
    Services();
    ~Services();

    IAnalytics& analytics();
    IEventTracker& attribution();
    IEventTracker& engineAnalytics();
    IRemoteConfig& remoteConfig();
    ILocalNotificationService& notifications();
    IAdsSdk& ads();
    IUrlOpener& urlOpener();

    void SetAnalytics(std::unique_ptr<IAnalytics> s) { analytics_ = std::move(s); }
    void SetAttribution(std::unique_ptr<IEventTracker> s) { attribution_ = std::move(s); }
    void SetEngineAnalytics(std::unique_ptr<IEventTracker> s) { engineAnalytics_ = std::move(s); }
    void SetRemoteConfig(std::unique_ptr<IRemoteConfig> s) { remoteConfig_ = std::move(s); }
    void SetNotifications(std::unique_ptr<ILocalNotificationService> s) { notifications_ = std::move(s); }
    void SetAds(std::unique_ptr<IAdsSdk> s);
    void SetUrlOpener(std::unique_ptr<IUrlOpener> s) { urlOpener_ = std::move(s); }

    // Read by the desktop remote configuration when it is first made (the app
    // sets them from --remote-config-url). Empty: no remote settings.
    std::string remoteConfigUrl;
    double remoteConfigTimeout = 10;
    AdSimulation adSimulation;
    // Read by the desktop opener when it is first made: a windowed run hands
    // addresses to the system, a headless one only logs them.
    bool openUrls = false;

private:
    std::unique_ptr<IAnalytics> analytics_;
    std::unique_ptr<IEventTracker> attribution_;
    std::unique_ptr<IEventTracker> engineAnalytics_;
    std::unique_ptr<IRemoteConfig> remoteConfig_;
    std::unique_ptr<ILocalNotificationService> notifications_;
    std::unique_ptr<IAdsSdk> ads_;
    std::unique_ptr<IUrlOpener> urlOpener_;
};

// The current context's services.
Services& Current();

}  // namespace engine::services
