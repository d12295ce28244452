#include "game/progress/user_info.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <ctime>

#include "engine/core/context.h"
#include "engine/core/log.h"
#include "game/data/campaign.h"
#include "game/progress/registry_access.h"
#include "game/progress/training_require.h"
#include "game/progress/training_stat.h"
#include "game/progress/user_info_asset.h"

namespace game {

bool UserMissionInfo::NextMission() {
    // The campaign's last stage is played again: the position never passes
    // what the record's load accepts.
    if (stage >= maxStage && mission >= campaign::kLastMission) {
        stage = maxStage;
        mission = campaign::kLastMission;
    } else if (stage >= maxStage) {
        stage = 1;
        confirm = false;
        mission += 1;
    } else {
        stage += 1;
    }
    if (statusMission == EnumMissionStatus::Hide) statusMission = EnumMissionStatus::Notification;
    return true;
}

void UserMissionInfo::UnlockMission() {
    if (statusMission == EnumMissionStatus::Hide) statusMission = EnumMissionStatus::Notification;
}

void UserMissionInfo::WatchMission() {
    if (statusMission == EnumMissionStatus::Notification) statusMission = EnumMissionStatus::Normal;
}

UserTrainingStat& UserInfo::GetUserTraining(std::string_view trainingId) {
    for (auto& entry : lstUserTrainingStat)
        if (entry.trainingId == trainingId) return entry;
    // Without a requirement row for the current stage (a table that does not
    // cover it) a new training starts at level 1 in every stat.
    const TrainingRequire* row = nullptr;
    // The lookup takes no training id, so trainings first asked for at the same stage start at the
    // same levels.
    if (const ListTrainingRequireAsset* table = RequireTable())
        row = GetTrainingRequireItem(*table, missionInfo.mission, missionInfo.stage);
    UserTrainingStat entry;
    entry.trainingId = std::string(trainingId);
    entry.unlock = false;
    const char* types[] = {"exercise", "speed", "ability"};
    // Must keep the order of types, since one index reads both arrays.
    int levels[] = {row ? row->exercise : 1, row ? row->speed : 1, row ? row->ability : 1};
    for (int i = 0; i < 3; ++i)
        entry.lstUserStat.push_back(UserStat{entry.trainingId, types[i], levels[i], 0});
    // Room for both trainings, so an entry handed out stays where it is
    // when the other one is made.
    if (lstUserTrainingStat.capacity() < 4) lstUserTrainingStat.reserve(4);
    lstUserTrainingStat.push_back(std::move(entry));
    return lstUserTrainingStat.back();
}

// Makes the training's entry when it is missing, so a mere lookup can grow the list; null means
// the type is unknown, not the training.
UserStat* UserInfo::GetTrainingStat(std::string_view upgradeType, std::string_view trainingId) {
    for (auto& stat : GetUserTraining(trainingId).lstUserStat)
        if (stat.type == upgradeType) return &stat;
    engine::LogError("GetTrainingStat is null " + std::string(upgradeType) + " " + std::string(trainingId));
    return nullptr;
}

int UserInfo::GetIdleMoney() {
    const ListTrainingRequireAsset* table = RequireTable();
    ListTrainingStatDataAsset* data = StatDataList();
    if (!table || !data) return 0;
    int sum = 0;
    for (const auto& entry : lstUserTrainingStat) {
        if (!HaveConditionTraining(*table, missionInfo.mission, missionInfo.stage, entry.trainingId))
            continue;
        TrainingStatData* config = data->GetTrainingStatConfig(entry.trainingId);
        if (!config) continue;  // a training without stat data earns nothing
        // A level that would take money away adds nothing: idle income
        // only ever pays.
        for (const auto& stat : entry.lstUserStat)
            if (const TrainingStat* ts = config->GetTrainingStat(stat.type))
                sum = campaign::SaturatingAdd(sum, std::max(0, game::GetIdleMoney(*ts, stat.level)));
    }
    return sum;
}

int64_t LocalNowTicks() {
    auto wall = engine::Context::Current().clock().WallNow();
    std::time_t now = std::chrono::system_clock::to_time_t(wall);
    std::tm local{};
    ::localtime_r(&now, &local);
    auto micros = std::chrono::duration_cast<std::chrono::microseconds>(wall.time_since_epoch()).count();
    constexpr int64_t kTicksAt1970 = 621355968000000000LL;
    // A microsecond is 10 ticks, and the zone offset comes in seconds: UTC+7 (25200 s) adds
    // 252,000,000,000 ticks.
    return kTicksAt1970 + (micros + static_cast<int64_t>(local.tm_gmtoff) * 1000000) * 10;
}

int UserInfo::userDay() {
    int64_t now = LocalNowTicks();
    if (ticksFirstOpenTimeStamp <= 0) ticksFirstOpenTimeStamp = now;
    constexpr double kTicksPerDay = 864000000000.0;
    // Rounds to the nearest day instead of cutting off: 11 hours after the first open gives 0, 13
    // hours gives 1.
    double days = std::nearbyint(static_cast<double>(now - ticksFirstOpenTimeStamp) / kTicksPerDay);
    // A clock set back before the first open gives a negative count, held at 0; clamping comes
    // before the cast because an out-of-range double has no defined int value.
    int day = static_cast<int>(std::clamp(days, 0.0, static_cast<double>(INT_MAX)));
    SetUserProperty("user_day", day);
    return day;
}

}  // namespace game
