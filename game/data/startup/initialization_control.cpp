#include "game/data/startup/initialization_control.h"

#include <fmt/format.h>

#include <algorithm>

#include "corelib/api_system.h"
#include "engine/content/registry.h"
#include "engine/core/context.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/game_events.h"
#include "game/data/config_tables.h"
#include "game/data/global_va.h"
#include "game/data/startup/app_control.h"
#include "game/data/startup/config_system.h"
#include "game/progress/training_require.h"
#include "game/progress/user_info_asset.h"
#include "game/screens/game_events.h"
#include "services/analytics/analytic_system.h"
#include "services/analytics/nimbus_system.h"
#include "services/notifications/easy_local_notification.h"
#include "varasset/config_asset.h"
#include "varasset/vasset.h"

namespace game {

void InitializationControl::Declare(engine::ComponentType<InitializationControl>& type) {
    type.Field("percentLoading", &InitializationControl::percentLoading)
        .Field("globalVa", &InitializationControl::globalVa)
        .Field("globalConfig", &InitializationControl::globalConfig)
        .Field("timeOutDownNimbus", &InitializationControl::timeOutDownNimbus)
        .Field("config", &InitializationControl::config)
        .Field("localNotification", &InitializationControl::localNotification)
        .Field("timeOffReward", &InitializationControl::timeOffReward)
        .Field("timeOutTables", &InitializationControl::timeOutTables);
}

double InitializationControl::TableWaitSeconds() const {
    if (!timeOutTables) return kTableWaitSeconds;
    int seconds = timeOutTables->Value();
    int kept = std::clamp(seconds, 1, kMaxTableWaitSeconds);
    if (kept != seconds)
        engine::LogWarning(
            fmt::format("TimeOutTables {} s is out of range; waiting {} s for the tables", seconds, kept));
    return kept;
}

void InitializationControl::SetPercent(float value) {
    if (percentLoading) percentLoading->Value(value);
}

float InitializationControl::Percent() const {
    return percentLoading ? percentLoading->Value() : 0.0f;
}

void InitializationControl::Start() {
    services::AnalyticSystem::LogEvent("loading_screen");
    StopAllRoutines();
    StartRoutine(ProcessingLoad());
}

engine::Routine InitializationControl::ProcessingLoad() {
    auto& time = engine::Context::Current().time();
    SetPercent(0);
    time.targetFrameRate = 60;
    SetPercent(0.1f);

    // The service and the table server live outside the game: their waits
    // count the machine's time, not the frames' (headless runs are unpaced).
    auto& clock = engine::Context::Current().clock();
    services::NimbusSystem::Init();
    double waitStart = clock.MachineSeconds();
    bool available = true;
    double timeOut = timeOutDownNimbus ? timeOutDownNimbus->Value() : 0;
    while (!services::NimbusSystem::isReady()) {
        if (clock.MachineSeconds() - waitStart >= timeOut) {
            available = false;
            break;
        }
        co_await engine::EndOfFrame();
    }

    SetPercent(0.2f);
    if (available && globalConfig)
        if (auto remote = services::NimbusSystem::GetConfig()) globalConfig->FromDictionary(*remote);
    SetPercent(0.3f);

    if (ConfigSystem* cs = config.get()) {
        // Each hung request alone may take the HTTP time-outs, four at a
        // time: the wait as a whole has one cap.
        double cap = TableWaitSeconds();
        double loadStart = clock.MachineSeconds();
        cs->Load();
        while (config && config->status != ConfigSystem::LoadState::Done) {
            if (clock.MachineSeconds() - loadStart >= cap) {
                config->StopWaiting(cap);
                break;
            }
            co_await engine::NextFrame();
        }
    }

    SetPercent(0.4f);
    if (auto* notifications = localNotification.get()) {
        // The reminders come from the registry's table (not yet published, so
        // read from its field).
        if (!notifications->notificationTable && globalVa && globalVa->_lstLocalNotiConfig) {
            auto* table = globalVa->_lstLocalNotiConfig;
            notifications->notificationTable = [table] {
                std::vector<services::LocalNotificationRow> rows;
                for (int i = 0; i < table->Count(); ++i) {
                    const NotificationConfig& row = (*table)[i];
                    rows.push_back({row.title, row.content, static_cast<double>(row.time)});
                }
                return rows;
            };
        }
        notifications->Setup();
    }
    SetPercent(0.5f);

    if (globalVa) globalVa->Init();
    auto* userInfo = dynamic_cast<UserInfoAsset*>(GlobalVA::isInited() ? GlobalVA::userInfoAsset() : nullptr);
    if (!userInfo) {
        engine::LogError("Startup: the registry has no player record asset; the game cannot start");
        co_return;
    }
    userInfo->Load();
    while (!userInfo->doneLoad) co_await engine::NextFrame();

    userInfo->VerifyDataUser();
    int runDone = 0, runRequired = 0, shootDone = 0, shootRequired = 0;
    if (auto* table = GlobalVA::lstTraining()) {
        GetTrainingRequireProgress(*table, "run", runDone, runRequired);
        GetTrainingRequireProgress(*table, "shoot", shootDone, shootRequired);
    }
    const UserInfo& info = userInfo->info();
    services::AnalyticSystem::LogEvent("game_launch", "level_run", runDone, "level_shoot", shootDone,
                                       "stage_id", info.missionInfo.stage, "mission_id",
                                       info.missionInfo.mission);
    userInfo->NimbusPushListUserProperties();
    SetPercent(0.6f);

    // The bar fills by 0.02 a frame; the sum lands just past 1, then exactly 1.
    while (Percent() < 1.0f) {
        SetPercent(Percent() + 0.02f);
        co_await engine::NextFrame();
    }
    SetPercent(1.0f);
    co_await engine::NextFrame();

    ProcessingDoneLoad();
}

void InitializationControl::ProcessingDoneLoad() {
    std::string_view first = ViewLoadingEvent::GEMainbase;
    if (!corelib::ApiSystem::Execute(UserInfo::CMD_HasComfirmMission)) {
        first = ViewLoadingEvent::GEStoryline;
    } else {
        int now = AppControl::GetTimeStampHour();
        int signOut = GlobalVA::userInfo()->signOutTime;
        int hoursAway = timeOffReward ? timeOffReward->Value() : 0;
        if (signOut != 0 && now - signOut >= hoursAway) first = ViewLoadingEvent::GEIdlereward;
    }
    // The game scene is built at the end of this frame and its screens are
    // set up in its first; game events are not kept, so the event waits for
    // them: the navigation graph and every screen of the game scene hear it
    // then, a frame before the scene says it is ready.
    engine::Context::Current().world().LoadScene(
        1, [event = std::string(first)] { engine::GameEvents::Current().Send(event); });
}

}  // namespace game
