// The one call every part of the game uses to record a gameplay event:
// AnalyticSystem::LogEvent("fight_click", "stage_id", 3, ...). It writes a
// readable log line and forwards the event, with its pairs as text
// parameters, to the analytics service (once NimbusSystem has started it),
// the install-attribution service and the engine's analytics. A single
// component kept across scene loads; events logged before it exists are
// dropped with a warning.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/core/scene.h"

namespace services {

// One key or value of LogEvent: none, text, a whole number, a real number or
// a flag; sent as its text form (numbers in plain decimal).
class AnalyticValue {
public:
    AnalyticValue(std::nullptr_t) {}
    AnalyticValue(const char* s) : v_(s ? Value(std::string(s)) : Value()) {}
    AnalyticValue(std::string s) : v_(std::move(s)) {}
    AnalyticValue(std::string_view s) : v_(std::string(s)) {}
    AnalyticValue(bool b) : v_(b) {}
    template <class T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>, int> = 0>
    AnalyticValue(T n) : v_(static_cast<std::int64_t>(n)) {}
    template <class T, std::enable_if_t<std::is_floating_point_v<T>, int> = 0>
    AnalyticValue(T x) : v_(static_cast<double>(x)) {}

    bool isNone() const { return std::holds_alternative<std::monostate>(v_); }
    bool isText() const { return std::holds_alternative<std::string>(v_); }
    std::string Text() const;

private:
    using Value = std::variant<std::monostate, std::string, std::int64_t, double, bool>;
    Value v_;
};

class AnalyticSystem : public engine::Component {
public:
    bool enableLog = false;

    // Pairs alternate key (text) and value; a lone last key is ignored. A key
    // that is not text is a programming error (std::bad_cast).
    static void LogEvent(const std::string& eventName,
                         std::initializer_list<AnalyticValue> keyValuePairs = {});
    template <class... Args>
    static void LogEvent(const std::string& eventName, Args&&... keyValuePairs) {
        LogEvent(eventName, {AnalyticValue(std::forward<Args>(keyValuePairs))...});
    }
    static void Initialize();
    static AnalyticSystem* Current();

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace services
