/*
 * Fetches settings over HTTP and offers them as text by key. Fetch starts a request, Poll, run in
 * the input phase, takes the answer into fetched_, and Activate copies that to active_, the only
 * map Keys and GetValue read. New values therefore stay unseen until Activate is called after the
 * fetch has completed. One request and one callback are held at a time.
 */
#include <nlohmann/json.hpp>

#include "engine/core/context.h"
#include "engine/core/json_limits.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/net/http.h"
#include "engine/services/desktop.h"

namespace engine::services {

DesktopRemoteConfig::DesktopRemoteConfig(std::string url, double timeoutSeconds)
    : url_(std::move(url)), timeout_(timeoutSeconds) {
    std::weak_ptr<bool> alive = alive_;
    Context::Current().world().AddSystem(Phase::Input, [this, alive] {
        if (!alive.expired()) Poll();
    });
}

DesktopRemoteConfig::~DesktopRemoteConfig() = default;

void DesktopRemoteConfig::CheckAndFixDependencies(std::function<void(DependencyStatus)> done) {
    // Nothing to install on the desktop.
    if (done) done(DependencyStatus::Available);
}

// The cache expiry has no effect: each call with a URL starts a request.
void DesktopRemoteConfig::Fetch(double, std::function<void(TaskResult)> done) {
    if (url_.empty()) {
        fetched_.clear();
        lastStatus_ = FetchStatus::Success;
        if (done) done(TaskResult::Completed);
        return;
    }
    if (pending_) {
        // A fetch is running; the earlier caller is told it was replaced.
        auto earlier = std::exchange(pending_, nullptr);
        earlier(TaskResult::Canceled);
    }
    HttpSettings s = Http::Current().settings();
    s.totalTimeout = timeout_;
    // s is a copy, so the shared settings stay as they are. Connecting may not outlast the whole
    // request: with 10 seconds set and a timeout of 5, it gets 5.
    s.connectTimeout = std::min(s.connectTimeout, timeout_);
    request_ = Http::Current().Get(url_, s);
    lastStatus_ = FetchStatus::Pending;
    pending_ = std::move(done);
    Poll();  // a refused URL ends at once
}

void DesktopRemoteConfig::Poll() {
    if (!request_ || !request_->isDone()) return;
    // Both members are emptied before done runs, so the callback may start another Fetch.
    auto request = std::exchange(request_, nullptr);
    auto done = std::exchange(pending_, nullptr);
    TaskResult result = TaskResult::Faulted;
    if (request->isError()) {
        if (logLevel_ <= ServiceLogLevel::Error)
            LogError("Remote config fetch failed: " + request->error() + "\n" + url_);
    } else {
        try {
            if (!JsonNestingWithin(request->text())) throw std::runtime_error(std::string(kJsonTooDeep));
            auto j = nlohmann::json::parse(request->text());
            if (!j.is_object()) throw std::runtime_error("not a JSON object");
            std::map<std::string, std::string> values;
            // Strings lose their quotes and other values keep their JSON form:
            // {"a":"x","b":5,"c":[1]} gives x, 5 and [1]. The map is filled aside, so a failure
            // leaves the earlier fetched_ in place.
            for (auto& [k, v] : j.items()) values[k] = v.is_string() ? v.get<std::string>() : v.dump();
            fetched_ = std::move(values);
            result = TaskResult::Completed;
        } catch (const std::exception& e) {
            if (logLevel_ <= ServiceLogLevel::Error)
                LogError(std::string("Remote config is not a key/value object: ") + e.what() + "\n" + url_);
        }
    }
    lastStatus_ = result == TaskResult::Completed ? FetchStatus::Success : FetchStatus::Failure;
    if (done) done(result);
}

void DesktopRemoteConfig::Activate() {
    active_ = fetched_;
}

std::vector<std::string> DesktopRemoteConfig::Keys() const {
    std::vector<std::string> keys;
    for (auto& [k, v] : active_) keys.push_back(k);
    return keys;
}

std::optional<std::string> DesktopRemoteConfig::GetValue(const std::string& key) const {
    auto it = active_.find(key);
    if (it == active_.end()) return std::nullopt;
    return it->second;
}

}  // namespace engine::services
