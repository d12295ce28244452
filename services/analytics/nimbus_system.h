// Starts the analytics and remote-configuration service at launch: checks its
// dependencies, fetches the remote settings (always, no cache), activates
// them, then raises isReady, exactly once per Init and on the main thread.
// The startup waits on isReady with its own time-out: a service that never
// answers never raises it. GetConfig() is none until then.
#pragma once
#include <map>
#include <optional>
#include <string>

#include "engine/core/scene.h"

namespace engine::services {
class IAnalytics;
}

namespace services {

class NimbusSystem : public engine::Component {
public:
    static void Init();
    static void FetchRemoteConfig();
    static std::optional<std::map<std::string, std::string>> GetConfig();
    std::optional<std::string> GetConfigByKey(const std::string& key) const;
    static bool isReady();
    // The service's application handle: the analytics service once the
    // dependencies were found, none before or without them.
    static engine::services::IAnalytics* app();
    static void Initialize();
    static NimbusSystem* Current();

    void Awake() override;
    void OnDestroy() override;
};

// Merges settings from several sources into one dictionary; later sources
// win. This game's sources contribute nothing and nothing reads the result.
class RemoteConfig : public engine::Component {
public:
    enum class RemoteConfigState { Idle = 0, Handling = 1, Done = 2 };
    RemoteConfigState status = RemoteConfigState::Idle;

    void Init();
    const std::map<std::string, std::string>& GetConfig() const { return _dictRemoteConfig; }
    void MergeConfig(const std::map<std::string, std::string>& d);
    engine::Routine AddConfig();
    engine::Routine GetNimbusConfig();
    engine::Routine GetABTestConfig();

private:
    std::map<std::string, std::string> _dictRemoteConfig;
};

}  // namespace services
