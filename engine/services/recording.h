// Recording and scripted stand-ins for the platform services, for tests: they
// keep every call so a test can assert what the game sent, and let the test
// decide when and how a service answers.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/services/ads.h"
#include "engine/services/services.h"

namespace engine::services {

// Equality compares all three fields, and params in order, so an event sent by name alone differs
// from one sent with an empty list.
struct RecordedEvent {
    std::string name;
    Params params;
    bool withParams = true;  // false: sent by name alone
    bool operator==(const RecordedEvent&) const = default;
};

// Both LogEvent overloads append to one list, so a test can check the order of events across the
// two forms.
class RecordingAnalytics : public IAnalytics {
public:
    void LogEvent(const std::string& name) override { events.push_back({name, {}, false}); }
    void LogEvent(const std::string& name, const Params& params) override {
        events.push_back({name, params, true});
    }
    void SetUserProperty(const std::string& name, const std::string& value) override {
        // A later value replaces the earlier one, so only the last value set for a name can be
        // checked.
        properties[name] = value;
    }
    std::vector<RecordedEvent> events;
    std::map<std::string, std::string> properties;
};

// Keeps the addresses in call order, repeats included, and opens nothing.
class RecordingUrlOpener : public IUrlOpener {
public:
    void OpenUrl(const std::string& url) override { opened.push_back(url); }
    std::vector<std::string> opened;
};

// Events here are stored with withParams true, even when params is empty, so an expected event
// must keep that default to compare equal.
class RecordingTracker : public IEventTracker {
public:
    void TrackEvent(const std::string& name, const Params& params) override {
        events.push_back({name, params, true});
    }
    std::vector<RecordedEvent> events;
};

// Answers only when the test says so (or at once, when `answerAtOnce`).
class ScriptedRemoteConfig : public IRemoteConfig {
public:
    DependencyStatus dependencies = DependencyStatus::Available;
    // Set apart from statusAfterFetch, so a test can play a task that completes while the fetch
    // itself reports a failure.
    TaskResult fetchResult = TaskResult::Completed;
    FetchStatus statusAfterFetch = FetchStatus::Success;
    std::map<std::string, std::string> remote;    // what a fetch brings
    std::map<std::string, std::string> defaults;  // known before any fetch
    // When true, the callback runs inside the call, before it returns. When false, it waits for
    // AnswerDependencies or AnswerFetch.
    bool answerAtOnce = true;

    ServiceLogLevel logLevel = ServiceLogLevel::Info;
    int fetches = 0;
    // Starts at -1 because 0 is a real expiry, which asks for a fetch every time.
    double lastCacheExpiry = -1;
    int activations = 0;

    void SetLogLevel(ServiceLogLevel level) override { logLevel = level; }
    // The callback is stored first because AnswerDependencies takes it from the member. A second
    // check made before the answer replaces the first callback, which then never runs.
    void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) override {
        depsDone_ = std::move(done);
        if (answerAtOnce) AnswerDependencies();
    }
    void Fetch(double cacheExpirySeconds, std::function<void(TaskResult)> done) override {
        // Counted and noted before any answer, so a callback that runs at once already sees its
        // own fetch.
        ++fetches;
        lastCacheExpiry = cacheExpirySeconds;
        fetchDone_ = std::move(done);
        if (answerAtOnce) AnswerFetch();
    }
    FetchStatus lastFetchStatus() const override { return status_; }
    // Takes effect only if the latest fetch succeeded; after a failure the active values stay,
    // even if an older fetch had worked. The active set is replaced whole, so a key gone from the
    // new fetch falls back to its default.
    void Activate() override {
        ++activations;
        if (status_ == FetchStatus::Success) active_ = fetched_;
    }
    std::vector<std::string> Keys() const override {
        std::vector<std::string> keys;
        for (auto& [k, v] : Values()) keys.push_back(k);
        return keys;
    }
    // Looks in the merged values, so an active value hides the default; a key in neither map gives
    // nullopt rather than an empty string.
    std::optional<std::string> GetValue(const std::string& key) const override {
        auto values = Values();
        auto it = values.find(key);
        if (it == values.end()) return std::nullopt;
        return it->second;
    }

    void AnswerDependencies() {
        // The member is emptied before the call, so a callback may start another check without
        // losing it, and a second answer with nothing waiting does nothing.
        if (auto done = std::exchange(depsDone_, nullptr)) done(dependencies);
    }
    // Status and values are in place before the callback runs, so it can read lastFetchStatus and
    // call Activate straight away. With no fetch waiting, they are still updated.
    void AnswerFetch() {
        status_ = statusAfterFetch;
        // Copies remote as it is now; later edits by the test stay out of sight until another
        // answer.
        if (status_ == FetchStatus::Success) fetched_ = remote;
        if (auto done = std::exchange(fetchDone_, nullptr)) done(fetchResult);
    }

private:
    // Lays the active values over the defaults: defaults a=1, b=2 with active b=3 give a=1, b=3.
    std::map<std::string, std::string> Values() const {
        auto values = defaults;
        for (auto& [k, v] : active_) values[k] = v;
        return values;
    }
    std::function<void(DependencyStatus)> depsDone_;
    std::function<void(TaskResult)> fetchDone_;
    FetchStatus status_ = FetchStatus::Pending;
    std::map<std::string, std::string> fetched_;
    std::map<std::string, std::string> active_;
};

// Keeps the schedule as the calls leave it. Nothing falls due by itself: a test that wants a
// delivery calls the entries of listeners.
class RecordingNotifications : public ILocalNotificationService {
public:
    struct Channel {
        std::string id, name, description;
        NotificationImportance importance;
    };
    void RegisterChannel(const std::string& id, const std::string& name, const std::string& description,
                         NotificationImportance importance) override {
        channels.push_back({id, name, description, importance});
    }
    int AddReceivedListener(std::function<void(const ScheduledNotification&)> listener) override {
        // Ids count up from 1 and are not reused, so removing with an old id cannot drop a newer
        // listener.
        listeners[next] = std::move(listener);
        return next++;
    }
    void RemoveReceivedListener(int id) override { listeners.erase(id); }
    void Send(const ScheduledNotification& n) override {
        // Checked before the schedule is touched, so a failed Send leaves an earlier notification
        // with the same id in place.
        if (failOnSend && failOnSend(n)) throw std::runtime_error("cannot schedule " + std::to_string(n.id));
        // Keeps at most one entry per id; the replacement goes to the end of the list, not to the
        // old position.
        std::erase_if(sent, [&](auto& s) { return s.id == n.id; });
        sent.push_back(n);
    }
    void Cancel(int id) override {
        // Noted even when no such notification is scheduled.
        cancelled.push_back(id);
        std::erase_if(sent, [&](auto& s) { return s.id == id; });
    }
    // Adds only to cancelAlls; the ids it clears do not appear in cancelled.
    void CancelAll() override {
        ++cancelAlls;
        sent.clear();
    }

    std::vector<Channel> channels;
    std::map<int, std::function<void(const ScheduledNotification&)>> listeners;
    std::vector<ScheduledNotification> sent;  // scheduled now
    std::vector<int> cancelled;
    int cancelAlls = 0;
    // Left empty, every Send succeeds; otherwise returning true makes that Send throw.
    std::function<bool(const ScheduledNotification&)> failOnSend;

private:
    int next = 1;
};

// An ads SDK the test plays: it keeps every call (in `calls`, by name, and
// in the fields), answers readiness from its flags, and reports only what
// the test makes it report, with the helpers below or the events directly.
class ScriptedAds : public IAdsSdk {
public:
    bool interstitialReady = false;
    bool rewardedAvailable = false;
    std::string advertiserId = "ad-id-1";

    // Holds the setup calls in order. Pauses, loads and shows go to their own fields, and the
    // readiness queries leave no trace.
    std::vector<std::string> calls;
    bool clientSideCallbacks = false;
    bool trackNetworkState = false;
    bool adaptersDebug = false;
    std::string userId;
    std::vector<std::pair<std::string, std::string>> inits;  // key, ad unit
    std::vector<bool> pauses;
    int loads = 0;
    int interstitialShows = 0;
    int rewardedShows = 0;

    void SetClientSideCallbacks(bool on) override {
        calls.push_back("SetClientSideCallbacks");
        clientSideCallbacks = on;
    }
    std::string AdvertiserId() override {
        calls.push_back("AdvertiserId");
        return advertiserId;
    }
    void ValidateIntegration() override { calls.push_back("ValidateIntegration"); }
    void ShouldTrackNetworkState(bool track) override {
        calls.push_back("ShouldTrackNetworkState");
        trackNetworkState = track;
    }
    void SetAdaptersDebug(bool debug) override {
        calls.push_back("SetAdaptersDebug");
        adaptersDebug = debug;
    }
    void SetUserId(const std::string& id) override {
        calls.push_back("SetUserId");
        userId = id;
    }
    void Init(const std::string& appKey, const std::string& adUnit) override {
        calls.push_back("Init");
        inits.emplace_back(appKey, adUnit);
    }
    void OnApplicationPause(bool paused) override { pauses.push_back(paused); }
    // Only counts: readiness stays as it was until the test answers with LoadSucceeds or
    // LoadFails.
    void LoadInterstitial() override { ++loads; }
    bool IsInterstitialReady() override { return interstitialReady; }
    // Raises no events; the test follows with InterstitialShown and InterstitialClosed.
    void ShowInterstitial() override { ++interstitialShows; }
    bool IsRewardedVideoAvailable() override { return rewardedAvailable; }
    void ShowRewardedVideo() override { ++rewardedShows; }

    // The answer to the load in flight.
    void LoadSucceeds() {
        // Set before the event, so a listener that asks IsInterstitialReady gets the new answer.
        interstitialReady = true;
        events.interstitialReady.Invoke();
    }
    void LoadFails() {
        interstitialReady = false;
        events.interstitialLoadFailed.Invoke({509, "no fill"});
    }
    // An interstitial on screen, then gone.
    void InterstitialShown() {
        events.interstitialOpened.Invoke();
        events.interstitialShowSucceeded.Invoke();
    }
    void InterstitialClosed() {
        // The advert is used up, so a listener that checks readiness on closing finds it must load
        // again.
        interstitialReady = false;
        events.interstitialClosed.Invoke();
    }
    void RewardedAvailable(bool available) {
        rewardedAvailable = available;
        events.rewardedAvailabilityChanged.Invoke(available);
    }
    // A rewarded video on screen, then closed after the end (the reward
    // granted first) or before it.
    void RewardedShown() {
        events.rewardedOpened.Invoke();
        events.rewardedStarted.Invoke();
    }
    // Passing false raises the closed event alone, which is how a listener can tell that no reward
    // came. rewardedAvailable is not changed here.
    void RewardedClosed(bool watchedToTheEnd) {
        if (watchedToTheEnd) {
            events.rewardedEnded.Invoke();
            events.rewardedReceived.Invoke(AdPlacement{});
        }
        events.rewardedClosed.Invoke();
    }
};

}  // namespace engine::services
