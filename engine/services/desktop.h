// The desktop backends of the platform services; Services makes them on
// first use. File names are relative to the persistent data folder, read at
// every write so a folder set after start-up is honoured.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/services/ads.h"
#include "engine/services/services.h"

namespace engine {
class HttpRequest;
class Image;
class SceneObject;
class Text;
}  // namespace engine

namespace engine::services {

// Windowed: the system's opener (SDL_OpenURL), a warning when it fails.
// Headless: the address is only logged.
class DesktopUrlOpener : public IUrlOpener {
public:
    explicit DesktopUrlOpener(bool open) : open_(open) {}
    void OpenUrl(const std::string& url) override;

private:
    bool open_;
};

// One JSON object per line: {"time":"2026-01-01T00:00:00Z","name":...,"parameters":{...}}.
// A line goes in whole or not at all (a full disk loses the event, never
// the line before it). A log that reaches kRotateBytes becomes "<file>.1",
// replacing the one before, so each log keeps under twice that on disk:
// 4 MB is some 40,000 events, months of play.
class JsonLinesEvents : public IAnalytics, public IEventTracker {
public:
    static constexpr std::uintmax_t kRotateBytes = 4u << 20;

    // `propertiesFile` empty: user properties are not kept.
    JsonLinesEvents(std::string eventsFile, std::string propertiesFile = {});
    void LogEvent(const std::string& name) override;
    void LogEvent(const std::string& name, const Params& params) override;
    void SetUserProperty(const std::string& name, const std::string& value) override;
    void TrackEvent(const std::string& name, const Params& params) override { LogEvent(name, params); }
    ~JsonLinesEvents() override;
    // Writes the user properties if they changed (at the end of every frame
    // that set one, and when the backend goes).
    void Flush();

private:
    void Append(const std::string& line);
    std::string eventsFile_;
    std::string propertiesFile_;
    std::map<std::string, std::string> properties_;
    bool propertiesLoaded_ = false;
    bool warned_ = false;
    bool unsaved_ = false;
    int flushSystem_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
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
// text), rewritten at the end of a frame that changed it. While the game runs, a notification that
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
    // Writes the schedule if it changed (at the end of every frame, and when
    // the backend goes).
    void Flush();

private:
    void Save();
    void Show(const ScheduledNotification& n);
    void Reap();
    std::vector<ScheduledNotification> scheduled_;
    std::vector<std::pair<int, std::function<void(const ScheduledNotification&)>>> listeners_;
    std::vector<int> children_;
    int nextListener_ = 1;
    bool unsaved_ = false;
    std::shared_ptr<bool> alive_ =
        std::make_shared<bool>(true);  // the frame hook outlives a replaced backend
};

// A simulated advert network, played by Services::adSimulation. Loads answer
// after its load delay (no fill, failure or success as it says; a fill of
// 0.5 fills every second load, so runs replay). A shown advert is a
// full-window panel over the game, on a dimmed layer that takes every tap: a
// title, a progress bar of its length, a close button from `closeAfter` on;
// a tap on the advert's "LEARN MORE" button is a click (anywhere else on it,
// nothing). It closes itself at the end of its length (a rewarded video
// grants its reward just before); closing it before gives no reward. Once it
// has closed, a clear layer takes taps for a moment more (kTapGuardSeconds):
// a tap meant for the advert as it ends, or a second tap on its close
// button, never lands on the game under it. Rewarded videos load once their
// unit is initialised and again after each show. Time is the frame's
// unscaled time, so a headless run steps through an advert exactly.
class DesktopAds : public IAdsSdk {
public:
    DesktopAds();
    ~DesktopAds() override;
    void SetClientSideCallbacks(bool on) override { clientCallbacks_ = on; }
    std::string AdvertiserId() override;
    void ValidateIntegration() override;
    void ShouldTrackNetworkState(bool) override {}
    void SetAdaptersDebug(bool) override {}
    void SetUserId(const std::string& id) override { userId_ = id; }
    void Init(const std::string& appKey, const std::string& adUnit) override;
    void OnApplicationPause(bool paused) override { paused_ = paused; }
    void LoadInterstitial() override;
    bool IsInterstitialReady() override { return interstitial_.state == Load::Ready; }
    void ShowInterstitial() override;
    bool IsRewardedVideoAvailable() override { return rewarded_.state == Load::Ready; }
    void ShowRewardedVideo() override;

    static constexpr double kTapGuardSeconds = 0.3;

    bool showing() const { return showing_.active; }
    // What the close button does.
    void Close();
    // Advances the loads and the advert on screen; runs once per frame.
    void Poll(double seconds);

private:
    struct Load {
        enum State { Empty, Loading, Ready } state = Empty;
        double wait = 0;
    };
    struct Showing {
        bool active = false;
        bool rewarded = false;
        double elapsed = 0;
        WeakRef<SceneObject> root;
        WeakRef<SceneObject> close;
        WeakRef<Image> bar;
        WeakRef<Text> countdown;
    };
    const AdSimulation& settings() const;
    bool initialised(const char* unit) const;
    void Request(Load& load);
    // The outcome of a load that fell due: none when it brings an advert.
    std::optional<AdError> LoadOutcome(const char* unit);
    void Open(bool rewarded);
    void Refresh();
    void Finish(bool watched);
    void Click();
    // A clear layer over the game that takes taps for kTapGuardSeconds.
    void Guard();
    void EndGuard();

    bool clientCallbacks_ = false;
    bool paused_ = false;
    std::string userId_;
    std::vector<std::string> units_;
    Load interstitial_;
    Load rewarded_;
    double fillCredit_ = 0;
    bool readyAgain_ = false;  // a load asked while one is loaded
    Showing showing_;
    WeakRef<SceneObject> guard_;
    double guardLeft_ = 0;
    std::shared_ptr<bool> alive_ =
        std::make_shared<bool>(true);  // the frame hook outlives a replaced backend
};

// "2026-01-02T10:00:00Z"; the reverse gives none for any other text.
std::string FormatUtc(WallTime t);
std::optional<WallTime> ParseUtc(const std::string& text);

}  // namespace engine::services
