// The loading scene's start-up: one staged routine that brings the game up
// in a fixed order while the loading bar fills: the analytics and remote
// settings service (waited for with a time-out), the remote settings, the
// configuration tables, the daily notifications, the global registry, the
// player record, the launch event; then the game scene opens with the first
// game event: "GE_Storyline", "GE_IdleReward" or "GE_Mainbase", sent in the
// game scene's first frame, once its screens are set up.
#pragma once
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"

namespace varasset {
class FloatAsset;
class IntAsset;
class ConfigAsset;
}  // namespace varasset
namespace services {
class EasyLocalNotification;
}
namespace engine {
template <class T>
class ComponentType;
}

namespace game {

class GlobalVA;
class ConfigSystem;

class InitializationControl : public engine::Component {
public:
    varasset::FloatAsset* percentLoading = nullptr;
    GlobalVA* globalVa = nullptr;
    varasset::ConfigAsset* globalConfig = nullptr;
    varasset::IntAsset* timeOutDownNimbus = nullptr;
    engine::WeakRef<ConfigSystem> config;
    engine::WeakRef<services::EasyLocalNotification> localNotification;
    varasset::IntAsset* timeOffReward = nullptr;
    // Seconds (machine time) the start waits for the tables as a whole;
    // the tables not loaded by then keep their rows. An authored setting
    // that remote settings may override; kTableWaitSeconds without one.
    varasset::IntAsset* timeOutTables = nullptr;
    static constexpr int kTableWaitSeconds = 8;
    static constexpr int kMaxTableWaitSeconds = 60;  // a remote value never holds the start longer

    static void Declare(engine::ComponentType<InitializationControl>& type);

    void Start() override;
    engine::Routine ProcessingLoad();
    void ProcessingDoneLoad();

private:
    double TableWaitSeconds() const;
    void SetPercent(float value);
    float Percent() const;
};

}  // namespace game
