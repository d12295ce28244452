// The desktop backends of the platform services; Services makes them on
// first use. File names are relative to the persistent data folder, read at
// every write so a folder set after start-up is honoured.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/services/services.h"

namespace engine {
class HttpRequest;
}

namespace engine::services {

// One JSON object per line: {"time":"2026-01-01T00:00:00Z","name":...,"parameters":{...}}.
class JsonLinesEvents : public IAnalytics, public IEventTracker {
public:
    // `propertiesFile` empty: user properties are not kept.
    JsonLinesEvents(std::string eventsFile, std::string propertiesFile = {});
    void LogEvent(const std::string& name) override;
    void LogEvent(const std::string& name, const Params& params) override;
    void SetUserProperty(const std::string& name, const std::string& value) override;
    void TrackEvent(const std::string& name, const Params& params) override { LogEvent(name, params); }

private:
    void Append(const std::string& line);
    std::string eventsFile_;
    std::string propertiesFile_;
    std::map<std::string, std::string> properties_;
    bool propertiesLoaded_ = false;
    bool warned_ = false;
};

// Fetches one flat JSON object from a URL; every value is kept as text
// (strings as they are, other values as their JSON text). With no URL the
// fetch completes at once with no settings.
class DesktopRemoteConfig : public IRemoteConfig {
public:
    DesktopRemoteConfig(std::string url, double timeoutSeconds);
    ~DesktopRemoteConfig() override;
    void SetLogLevel(ServiceLogLevel level) override { logLevel_ = level; }
    void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) override;
    void Fetch(double cacheExpirySeconds, std::function<void(TaskResult)> done) override;
    FetchStatus lastFetchStatus() const override { return lastStatus_; }
    void Activate() override;
    std::vector<std::string> Keys() const override;
    std::optional<std::string> GetValue(const std::string& key) const override;

private:
    void Poll();
    std::string url_;
    double timeout_;
    ServiceLogLevel logLevel_ = ServiceLogLevel::Info;
    FetchStatus lastStatus_ = FetchStatus::Pending;
    std::shared_ptr<HttpRequest> request_;
    std::function<void(TaskResult)> pending_;
    std::map<std::string, std::string> fetched_;
    std::map<std::string, std::string> active_;
    std::shared_ptr<bool> alive_ =
        std::make_shared<bool>(true);  // the frame hook outlives a replaced backend
};

// The schedule lives in "notifications.json" (id, due time in UTC, title,
// text), rewritten at every change. While the game runs, a notification that
// falls due is shown with notify-send when a desktop session is there
// (DISPLAY or WAYLAND_DISPLAY) and logged otherwise. Notifications that fell
// due while the game was closed are dropped when the schedule is read: there
// is no daemon to have shown them.
class DesktopNotifications : public ILocalNotificationService {
public:
    DesktopNotifications();
    ~DesktopNotifications() override;
    void RegisterChannel(const std::string& id, const std::string& name, const std::string& description,
                         NotificationImportance importance) override;
    int AddReceivedListener(std::function<void(const ScheduledNotification&)> listener) override;
    void RemoveReceivedListener(int id) override;
    void Send(const ScheduledNotification& notification) override;
    void Cancel(int id) override;
    void CancelAll() override;

    const std::vector<ScheduledNotification>& scheduled() const { return scheduled_; }
    // Shows every notification due by now; runs once per frame.
    void Poll();

private:
    void Save();
    void Show(const ScheduledNotification& n);
    void Reap();
    std::vector<ScheduledNotification> scheduled_;
    std::vector<std::pair<int, std::function<void(const ScheduledNotification&)>>> listeners_;
    std::vector<int> children_;
    int nextListener_ = 1;
    std::shared_ptr<bool> alive_ =
        std::make_shared<bool>(true);  // the frame hook outlives a replaced backend
};

// "2026-01-02T10:00:00Z"; the reverse gives none for any other text.
std::string FormatUtc(WallTime t);
std::optional<WallTime> ParseUtc(const std::string& text);

}  // namespace engine::services
