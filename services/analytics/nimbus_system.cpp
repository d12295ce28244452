/*
 * Runs the service's startup as a chain of callbacks: Init asks for the dependency check, its
 * answer stores the analytics handle and starts the fetch, and the fetch's answer activates the
 * values and raises isReady. The state belongs to the context, so the static functions do not need
 * the component. RemoteConfig stands apart from this chain and fills its own dictionary in a
 * routine spread over frames.
 */
#include "services/analytics/nimbus_system.h"

#include <fmt/format.h>

#include "engine/core/context.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/services/services.h"

namespace services {
namespace {

using engine::services::DependencyStatus;
using engine::services::FetchStatus;
using engine::services::TaskResult;

struct NimbusState {
    engine::WeakRef<NimbusSystem> api;
    engine::services::IAnalytics* app = nullptr;
    bool isReady = false;
    // Each Init starts a generation; a late answer to an earlier one is
    // ignored, so the flag rises once per Init.
    int generation = 0;
};

NimbusState& State() {
    return engine::Context::Current().Get<NimbusState>();
}

}  // namespace

bool NimbusSystem::isReady() {
    return State().isReady;
}
engine::services::IAnalytics* NimbusSystem::app() {
    return State().app;
}
NimbusSystem* NimbusSystem::Current() {
    return State().api.get();
}

void NimbusSystem::Initialize() {
    if (Current()) return;
    engine::CurrentWorld().CreateObject("~NimbusSystem").AddComponent<NimbusSystem>();
}

void NimbusSystem::Awake() {
    auto& s = State();
    if (s.api && s.api.get() != this) {
        engine::LogWarning("Multiple NimbusSystem found!!!");
        gameObject().world().Destroy(*this);
        return;
    }
    s.api = this;
    gameObject().world().DontDestroyOnLoad(gameObject());
}

void NimbusSystem::OnDestroy() {
    // Clears only the component's slot; the handle, the ready flag and the generation outlive the
    // component.
    if (State().api.get() == this) State().api = nullptr;
}

void NimbusSystem::Init() {
    auto& s = State();
    // A repeated Init makes GetConfig return none again until the new chain ends, while app keeps
    // the handle from an earlier one.
    s.isReady = false;
    int generation = ++s.generation;
    auto& remote = engine::services::Current().remoteConfig();
    remote.SetLogLevel(engine::services::ServiceLogLevel::Error);
    remote.CheckAndFixDependencies([generation](DependencyStatus status) {
        auto& s = State();
        // After two calls of Init that started at generation 0, the callbacks hold 1 and 2; an
        // answer to the first finds 2 in the state and is dropped.
        if (generation != s.generation) return;
        if (status == DependencyStatus::Available) {
            s.app = &engine::services::Current().analytics();
            engine::LogWarning("Nimbus Init successfully!");
            FetchRemoteConfig();
        } else {
            engine::LogError(fmt::format("Could not resolve all Nimbus dependencies: {0}",
                                         engine::services::DependencyStatusName(status)));
            // No fetch follows on this branch, so the flag has to rise here or the startup would
            // wait for its time-out.
            s.isReady = true;
        }
    });
}

void NimbusSystem::FetchRemoteConfig() {
    // Takes the current generation without starting a new one, so the fetch belongs to the latest
    // Init and is dropped if another Init follows.
    int generation = State().generation;
    engine::services::Current().remoteConfig().Fetch(0, [generation](TaskResult result) {
        auto& s = State();
        if (generation != s.generation) return;
        switch (result) {
            case TaskResult::Canceled:
                engine::LogInfo("Fetch canceled.");
                break;
            case TaskResult::Faulted:
                engine::LogInfo("Fetch encountered an error.");
                break;
            case TaskResult::Completed:
                engine::LogInfo("Fetch completed successfully!");
                break;
        }
        auto& remote = engine::services::Current().remoteConfig();
        // Canceled and failed fetches come here too, so the startup goes on without new settings.
        // Activation depends on the service's own fetch status, not on the result above, and
        // precedes the flag so that whoever sees isReady reads the activated values.
        if (remote.lastFetchStatus() == FetchStatus::Success) remote.Activate();
        s.isReady = true;
    });
}

std::optional<std::map<std::string, std::string>> NimbusSystem::GetConfig() {
    if (!isReady()) return std::nullopt;
    auto& remote = engine::services::Current().remoteConfig();
    std::map<std::string, std::string> config;
    // A listed key that has no value appears here as an empty string, whereas GetConfigByKey
    // passes on what the service returns.
    for (auto& key : remote.Keys()) config[key] = remote.GetValue(key).value_or("");
    return config;
}

std::optional<std::string> NimbusSystem::GetConfigByKey(const std::string& key) const {
    if (!isReady()) return std::nullopt;
    return engine::services::Current().remoteConfig().GetValue(key);
}

void RemoteConfig::Init() {
    if (status != RemoteConfigState::Idle) return;
    // Leaves Idle before the routine starts, so a second call does nothing, whether the routine is
    // running or done.
    status = RemoteConfigState::Handling;
    StartRoutine(AddConfig());
}

engine::Routine RemoteConfig::AddConfig() {
    _dictRemoteConfig.clear();
    // The sources are awaited one after the other, not side by side, because the order of merging
    // decides which value stays.
    co_await GetNimbusConfig();
    co_await GetABTestConfig();
    status = RemoteConfigState::Done;
}

engine::Routine RemoteConfig::GetNimbusConfig() {
    std::map<std::string, std::string> d;
    co_await engine::NextFrame();
    MergeConfig(d);
}

engine::Routine RemoteConfig::GetABTestConfig() {
    std::map<std::string, std::string> d;
    co_await engine::NextFrame();
    MergeConfig(d);
}

void RemoteConfig::MergeConfig(const std::map<std::string, std::string>& d) {
    // Overwrites an existing key: merging a = 1 and then a = 2 leaves a = 2, and keys absent from
    // the new source are kept.
    for (auto& [k, v] : d) _dictRemoteConfig[k] = v;
}

}  // namespace services
