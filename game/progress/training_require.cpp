#include "game/progress/training_require.h"

#include <fmt/format.h>

#include "corelib/api_system.h"
#include "engine/core/log.h"
#include "game/data/training_stat_data.h"
#include "game/progress/registry_access.h"
#include "game/progress/user_info.h"

namespace game {

namespace {
const std::vector<TrainingRequire>& Rows(const ListTrainingRequireAsset& table) {
    static const std::vector<TrainingRequire> none;
    return table._value ? *table._value : none;
}
}  // namespace

std::vector<const TrainingRequire*> GetTrainingRequireById(const ListTrainingRequireAsset& table,
                                                           std::string_view trainingId) {
    std::vector<const TrainingRequire*> out;
    for (const auto& row : Rows(table))
        if (row.trainingId == trainingId) out.push_back(&row);
    return out;
}

int GetTrainingRequireIndex(const std::vector<const TrainingRequire*>& infos, int mission, int stage) {
    for (size_t i = 0; i < infos.size(); ++i)
        if (infos[i]->mission == mission && infos[i]->stage == stage) return static_cast<int>(i);
    return -1;
}

const TrainingRequire* GetTrainingRequireItem(const ListTrainingRequireAsset& table, int mission, int stage) {
    for (const auto& row : Rows(table))
        if (row.mission == mission && row.stage == stage) return &row;
    return nullptr;
}

const TrainingRequire* GetTrainingRequire(const ListTrainingRequireAsset& table, int mission, int stage,
                                          std::string_view trainingId) {
    for (const auto& row : Rows(table))
        if (row.mission == mission && row.stage == stage && row.trainingId == trainingId) return &row;
    return nullptr;
}

bool HaveConditionTraining(const ListTrainingRequireAsset& table, int mission, int stage,
                           std::string_view trainingId) {
    return GetTrainingRequire(table, mission, stage, trainingId) != nullptr;
}

const TrainingRequire* GetTrainingHaveCondition(const ListTrainingRequireAsset& table, int mission,
                                                int stage) {
    const TrainingRequire* row = GetTrainingRequireItem(table, mission, stage);
    if (!row)
        engine::LogWarning(
            fmt::format("Don't have any Training Data with mission {0}  stage {1}", mission, stage));
    return row;
}

bool CalculateStatProgress(const TrainingRequire* oldTraining, const TrainingRequire& newTraining,
                           const UserStat& userStat, std::string_view trainingId, int& nStepDone,
                           int& nStepRequired) {
    nStepDone = nStepRequired = 0;
    int a = newTraining.GetLevelStat(userStat.type);
    int b = oldTraining ? oldTraining->GetLevelStat(userStat.type) : 0;
    const TrainingStat* data = StatData(trainingId, userStat.type);
    if (!data) return false;
    int s = data->upgradeTimes;
    nStepRequired = s * (a - b);
    nStepDone = userStat.times + (userStat.level - 1 - b) * s;
    return true;
}

bool GetTrainingRequireProgress(const ListTrainingRequireAsset& table, std::string_view trainingId,
                                int& nDone, int& nRequired) {
    nDone = nRequired = 0;
    UserInfo& user = CurrentUser();
    int mission = user.missionInfo.mission, stage = user.missionInfo.stage;
    auto* entry = corelib::ApiSystem::Execute(UserInfo::CMD_GetUserTrainingStat, std::string(trainingId));
    if (!entry) return true;
    auto rows = GetTrainingRequireById(table, trainingId);
    int i = GetTrainingRequireIndex(rows, mission, stage);
    if (i == -1) return true;
    const TrainingRequire* newRow = rows[static_cast<size_t>(i)];
    const TrainingRequire* oldRow = i >= 1 ? rows[static_cast<size_t>(i - 1)] : nullptr;
    for (const UserStat& stat : entry->lstUserStat) {
        int done = 0, required = 0;
        if (!CalculateStatProgress(oldRow, *newRow, stat, trainingId, done, required)) return false;
        nDone += done;
        nRequired += required;
    }
    return true;
}

bool CheckMax(const ListTrainingRequireAsset& table, const UserStat& userStat) {
    const UserInfo& user = CurrentUser();
    const TrainingRequire* row =
        GetTrainingRequire(table, user.missionInfo.mission, user.missionInfo.stage, userStat.trainingId);
    if (!row) return true;
    if (userStat.type == "exercise") return row->exercise < userStat.level;
    if (userStat.type == "speed") return row->speed < userStat.level;
    if (userStat.type == "ability") return row->ability < userStat.level;
    return false;
}

bool CheckMaxTraining(const ListTrainingRequireAsset& table, std::string_view trainingId) {
    auto* entry = corelib::ApiSystem::Execute(UserInfo::CMD_GetUserTrainingStat, std::string(trainingId));
    if (!entry) return true;
    for (const UserStat& stat : entry->lstUserStat)
        if (!CheckMax(table, stat)) return false;
    return true;
}

bool CheckFullMax(const ListTrainingRequireAsset& table) {
    auto* list = corelib::ApiSystem::Execute(UserInfo::CMD_GetListUserTrainingStat);
    if (!list) return true;
    for (const UserTrainingStat& entry : *list)
        for (const UserStat& stat : entry.lstUserStat)
            if (!CheckMax(table, stat)) return false;
    return true;
}

int GetTotalMaxTraining(const ListTrainingRequireAsset& table) {
    const UserInfo& user = CurrentUser();
    int total = 0;
    for (const auto& row : Rows(table))
        if (row.mission == user.missionInfo.mission && row.stage == user.missionInfo.stage)
            total += row.totalStatus;
    return total;
}

}  // namespace game
