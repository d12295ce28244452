/*
 * Turns one gameplay event into a log line and a list of text parameters, then hands it to the
 * services. LogEvent needs the component that Awake records in the context's state.
 * AnalyticValue::Text renders the pairs, first for the log and again for the parameters. The
 * service behind NimbusSystem::app() is skipped while that handle is null.
 */
#include "services/analytics/analytic_system.h"

#include <charconv>
#include <typeinfo>

#include "engine/core/context.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/services/services.h"
#include "services/analytics/nimbus_system.h"

namespace services {
namespace {

struct AnalyticsState {
    engine::WeakRef<AnalyticSystem> api;
};

AnalyticsState& State() {
    return engine::Context::Current().Get<AnalyticsState>();
}

}  // namespace

std::string AnalyticValue::Text() const {
    struct {
        std::string operator()(std::monostate) const { return {}; }
        std::string operator()(const std::string& s) const { return s; }
        std::string operator()(std::int64_t n) const { return std::to_string(n); }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(double x) const {
            // Fixed notation gives the shortest digits that read back as the same double, with no
            // exponent: 0.1 gives "0.1" and 1e21 gives a 1 with 21 zeros. The longest results stay
            // under 350 characters, so the buffer holds them.
            char buf[512];
            auto [end, ec] = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed);
            return ec == std::errc() ? std::string(buf, end) : std::to_string(x);
        }
    } text;
    return std::visit(text, v_);
}

AnalyticSystem* AnalyticSystem::Current() {
    return State().api.get();
}

void AnalyticSystem::Initialize() {
    if (Current()) return;
    engine::CurrentWorld().CreateObject("~AnalyticSystem").AddComponent<AnalyticSystem>();
}

void AnalyticSystem::Awake() {
    auto& s = State();
    if (s.api && s.api.get() != this) {
        engine::LogWarning("Multiple AnalyticSystem found!!!");
        gameObject().world().Destroy(*this);
        return;
    }
    s.api = this;
    enableLog = true;
    gameObject().world().DontDestroyOnLoad(gameObject());
    // Has to follow the registration above, because LogEvent looks the component up through
    // Current() and would drop the event.
    LogEvent("loading_splash_screen");
}

void AnalyticSystem::OnDestroy() {
    if (State().api.get() == this) State().api = nullptr;
}

void AnalyticSystem::LogEvent(const std::string& eventName,
                              std::initializer_list<AnalyticValue> keyValuePairs) {
    AnalyticSystem* api = Current();
    if (!api) {
        engine::LogWarning("AnalyticSystem not found!");
        return;
    }
    const AnalyticValue* kv = keyValuePairs.begin();
    std::size_t count = keyValuePairs.size();
    if (api->enableLog) {
        std::string line = "------> LogEvent: " + eventName + "\n";
        // Testing i + 1 leaves out a lone last key and is correct for an empty list: with 5 items,
        // i takes 0 and 2.
        for (std::size_t i = 0; i + 1 < count; i += 2)
            line += "\t" + kv[i].Text() + ": " + kv[i + 1].Text() + "\n";
        engine::LogInfo(line);
    }
    engine::services::Params params;
    for (std::size_t i = 0; i + 1 < count; i += 2) {
        // Throws before a service is called, so an event with a bad key reaches none of them.
        if (!kv[i].isText()) throw std::bad_cast();
        std::string key = kv[i].Text();
        // A none value drops its pair, while an empty text value is still sent.
        if (key.empty() || kv[i + 1].isNone()) continue;
        bool taken = false;
        // The first of two equal keys wins: "a", 1, "a", 2 sends a = 1, though the log line shows
        // both.
        for (auto& p : params) taken = taken || p.first == key;
        if (!taken) params.emplace_back(std::move(key), kv[i + 1].Text());
    }
    auto& platform = engine::services::Current();
    if (auto* app = NimbusSystem::app()) {
        if (params.empty())
            app->LogEvent(eventName);
        else
            app->LogEvent(eventName, params);
    }
    platform.attribution().TrackEvent(eventName, params);
    platform.engineAnalytics().TrackEvent(eventName, params);
}

}  // namespace services
