/*
 * Finds the requirement row in force for a training at a mission and stage, and measures the
 * player's stats against it. A stage lookup first asks campaign::ReplayOf for the lap: on lap 0
 * only an exact row of the table counts, while on later laps the replayed row is copied and grown
 * or, where there is none, the search steps back stage by stage. Grown copies live in the table's
 * own `grown` map, so callers get pointers into the table either way and must not outlive it. The
 * player's half reads the current record afresh at each call.
 */
#include "game/progress/training_require.h"

#include <fmt/format.h>

#include <algorithm>
#include <climits>

#include "corelib/api_system.h"
#include "engine/core/log.h"
#include "game/data/campaign.h"
#include "game/data/training_stat_data.h"
#include "game/progress/registry_access.h"
#include "game/progress/user_info.h"

namespace game {

namespace {
// A table without a value reads as one with no rows. The empty list is static because a reference
// to it is returned.
const std::vector<TrainingRequire>& Rows(const ListTrainingRequireAsset& table) {
    static const std::vector<TrainingRequire> none;
    return table._value ? *table._value : none;
}

// Compares the numbers as they stand, so past the authored missions the caller must pass the
// replayed mission. The first match in table order wins.
const TrainingRequire* AuthoredRow(const std::vector<TrainingRequire>& rows, int mission, int stage,
                                   std::string_view trainingId) {
    for (const auto& row : rows)
        if (row.mission == mission && row.stage == stage && row.trainingId == trainingId) return &row;
    return nullptr;
}

int AuthoredMissions(const std::vector<TrainingRequire>& rows) {
    int most = 0;
    for (const auto& row : rows) most = std::max(most, row.mission);
    return most;
}

// Takes the highest stage number, not a count of rows, since one stage can have a row for each of
// several trainings. A mission without rows counts as 4 stages, so stepping back through it still
// works.
int StagesOf(const std::vector<TrainingRequire>& rows, int mission) {
    int most = 0;
    for (const auto& row : rows)
        if (row.mission == mission) most = std::max(most, row.stage);
    return most > 0 ? most : 4;
}

// The levels one lap of a training's rows spans in one stat.
int Span(const std::vector<TrainingRequire>& rows, std::string_view trainingId, int TrainingRequire::*level) {
    int lowest = INT_MAX, highest = INT_MIN;
    for (const auto& row : rows)
        if (row.trainingId == trainingId) {
            lowest = std::min(lowest, row.*level);
            highest = std::max(highest, row.*level);
        }
    // The 1 makes the next lap start one level above this lap's end: levels 1 to 10 span 10, so
    // level 1 comes back as 11. With no row of the training, lowest stays above highest and the
    // span is 0.
    return lowest > highest ? 0 : campaign::SaturatingAdd(highest - lowest, 1);
}

// The training's own row at a stage: the authored row, or past the authored
// missions the replayed stage's row grown by its laps; none when the
// replayed stage has no row of it.
const TrainingRequire* OwnRow(const ListTrainingRequireAsset& table, int mission, int stage,
                              std::string_view trainingId) {
    const auto& rows = Rows(table);
    campaign::Replay replay = campaign::ReplayOf(mission, AuthoredMissions(rows));
    const TrainingRequire* authored = AuthoredRow(rows, replay.mission, stage, trainingId);
    if (!authored || replay.lap == 0) return authored;
    // The key is the mission asked for, not the replayed one, so the same authored row grown by
    // different laps gets separate entries and a current and a previous row can be held together.
    TrainingRequire& row = table.grown[{mission, stage, std::string(trainingId)}];
    // Refilled from the authored row on every call, so growth never piles up on an earlier result.
    // Fields not set below, such as totalStatus, keep their authored values.
    row = *authored;
    row.mission = mission;
    for (int TrainingRequire::*level :
         {&TrainingRequire::exercise, &TrainingRequire::speed, &TrainingRequire::ability})
        row.*level = std::min(campaign::AddLaps(authored->*level, Span(rows, trainingId, level), replay.lap),
                              campaign::kTopRequiredLevel);
    return &row;
}

// A position in the campaign; the lookups below take it by reference and move it to the stage
// where the row was found.
struct Stage {
    int mission = 0, stage = 0;
};

// From a mission's first stage this goes to the last stage of the mission before, whose length is
// read from the authored mission it replays. Mission 1 stage 1 leads to mission 0, which ends the
// walk in LatestRow.
Stage StageBefore(const std::vector<TrainingRequire>& rows, Stage at) {
    if (at.stage > 1) return {at.mission, at.stage - 1};
    int before = at.mission - 1;
    return {before, StagesOf(rows, campaign::ReplayOf(before, AuthoredMissions(rows)).mission)};
}

// The training's latest row at or before a stage, and the stage it is at.
const TrainingRequire* LatestRow(const ListTrainingRequireAsset& table, Stage& at,
                                 std::string_view trainingId) {
    const auto& rows = Rows(table);
    // One lap back at most: a training with a row anywhere has one within it.
    long long steps = static_cast<long long>(rows.size()) + 4LL * AuthoredMissions(rows) + 1;
    // The step limit keeps a training without rows from being sought through every lap of a high
    // mission number: 40 rows over 10 missions allow 40 + 40 + 1 = 81 steps. `at` moves along with
    // the search, so it is meaningful to the caller only when a row is returned.
    for (; steps > 0 && at.mission >= 1; --steps, at = StageBefore(rows, at))
        if (const TrainingRequire* row = OwnRow(table, at.mission, at.stage, trainingId)) return row;
    return nullptr;
}

// The training's row at a stage through the campaign rule, and the stage
// that row belongs to (an earlier one when it is carried on).
const TrainingRequire* Resolve(const ListTrainingRequireAsset& table, Stage& at,
                               std::string_view trainingId) {
    const auto& rows = Rows(table);
    // Authored stages carry nothing on: a training without an exact row there is closed, and `at`
    // stays as it was.
    if (campaign::ReplayOf(at.mission, AuthoredMissions(rows)).lap == 0)
        return AuthoredRow(rows, at.mission, at.stage, trainingId);
    return LatestRow(table, at, trainingId);
}

// Every training of the table, in the order they first appear.
std::vector<std::string_view> Trainings(const std::vector<TrainingRequire>& rows) {
    // The ids are views, not copies, so the list must not outlive the rows.
    std::vector<std::string_view> ids;
    for (const auto& row : rows)
        if (std::find(ids.begin(), ids.end(), row.trainingId) == ids.end()) ids.push_back(row.trainingId);
    return ids;
}

// The rows open at a stage, one per training.
std::vector<const TrainingRequire*> RowsAt(const ListTrainingRequireAsset& table, int mission, int stage) {
    const auto& rows = Rows(table);
    std::vector<const TrainingRequire*> out;
    if (campaign::ReplayOf(mission, AuthoredMissions(rows)).lap == 0) {
        for (const auto& row : rows)
            if (row.mission == mission && row.stage == stage) out.push_back(&row);
        return out;
    }
    for (std::string_view id : Trainings(rows)) {
        // A fresh position for each training, because Resolve may move it back to an earlier
        // stage.
        Stage at{mission, stage};
        if (const TrainingRequire* row = Resolve(table, at, id)) out.push_back(row);
    }
    return out;
}
}  // namespace

// Authored rows only; grown ones are not among them, which is why GetTrainingRequireRows uses this
// list on lap 0 alone.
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

bool GetTrainingRequireRows(const ListTrainingRequireAsset& table, int mission, int stage,
                            std::string_view trainingId, const TrainingRequire*& current,
                            const TrainingRequire*& previous) {
    // Cleared first, so after a false return both are null.
    current = previous = nullptr;
    const auto& rows = Rows(table);
    if (campaign::ReplayOf(mission, AuthoredMissions(rows)).lap == 0) {
        auto own = GetTrainingRequireById(table, trainingId);
        int i = GetTrainingRequireIndex(own, mission, stage);
        if (i == -1) return false;
        current = own[static_cast<size_t>(i)];
        // The previous row is the one before it in table order, not by comparing stages, so a
        // training's rows must stand in campaign order in the table.
        previous = i >= 1 ? own[static_cast<size_t>(i - 1)] : nullptr;
        return true;
    }
    Stage at{mission, stage};
    current = Resolve(table, at, trainingId);
    if (!current) return false;
    // Counted from the row before the one in force, wherever that came from.
    Stage before = StageBefore(rows, at);
    // If the row in force was carried on from mission 10 stage 4, the search starts at mission 10
    // stage 3. Starting just before the stage asked for would find the carried row itself again
    // and leave no steps to count. It may find nothing, and the result is still true.
    previous = LatestRow(table, before, trainingId);
    return true;
}

int AuthoredMissions(const ListTrainingRequireAsset& table) {
    return AuthoredMissions(Rows(table));
}

const TrainingRequire* GetTrainingRequireItem(const ListTrainingRequireAsset& table, int mission, int stage) {
    auto rows = RowsAt(table, mission, stage);
    return rows.empty() ? nullptr : rows.front();
}

// A carried row is matched by its training alone, so the mission and stage in the returned row may
// be earlier than those asked for.
const TrainingRequire* GetTrainingRequire(const ListTrainingRequireAsset& table, int mission, int stage,
                                          std::string_view trainingId) {
    for (const TrainingRequire* row : RowsAt(table, mission, stage))
        if (row->trainingId == trainingId) return row;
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
    // With 5 steps a level, a previous row at 2 and a current one at 4, 5 * (4 - 2) = 10 steps are
    // required. A stat at level 4 with 3 steps bought has done 3 + (4 - 1 - 2) * 5 = 8, and
    // reaching level 5 makes it 10. Done is not capped, so a stat past the row exceeds the
    // requirement.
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
    // No entry for the player counts as nothing to do, which is a success with 0 of 0, unlike the
    // false below for missing stat data.
    if (!entry) return true;
    const TrainingRequire *newRow = nullptr, *oldRow = nullptr;
    if (!GetTrainingRequireRows(table, mission, stage, trainingId, newRow, oldRow)) return true;
    for (const UserStat& stat : entry->lstUserStat) {
        int done = 0, required = 0;
        // Stops at the first failure, leaving in the totals what the stats before it added;
        // callers should use them only on true.
        if (!CalculateStatProgress(oldRow, *newRow, stat, trainingId, done, required)) return false;
        nDone += done;
        nRequired += required;
    }
    return true;
}

int LevelsGainedThisStage(const ListTrainingRequireAsset& table, std::string_view trainingId) {
    UserInfo& user = CurrentUser();
    const TrainingRequire *newRow = nullptr, *oldRow = nullptr;
    if (!GetTrainingRequireRows(table, user.missionInfo.mission, user.missionInfo.stage, trainingId, newRow,
                                oldRow))
        return 0;
    long long gained = 0;
    for (const UserStat& stat : user.GetUserTraining(trainingId).lstUserStat) {
        const long long from = (oldRow ? oldRow->GetLevelStat(stat.type) : 0) + 1LL;
        const long long top = newRow->GetLevelStat(stat.type) + 1LL;
        // Each stat is clamped by itself, so one that lags or runs ahead does not distort the sum.
        // With rows at 2 and 4, from is 3 and top is 5: level 4 gains 1, level 7 gains 2, level 1
        // gains 0.
        gained += std::max(0LL, std::min<long long>(stat.level, top) - from);
    }
    return static_cast<int>(std::min<long long>(gained, INT_MAX));
}

bool CheckMax(const ListTrainingRequireAsset& table, const UserStat& userStat) {
    const UserInfo& user = CurrentUser();
    const TrainingRequire* row =
        GetTrainingRequire(table, user.missionInfo.mission, user.missionInfo.stage, userStat.trainingId);
    if (!row) return true;
    // Strictly below, as the row allows one level more than it names: with a row at 4, level 4 is
    // not yet at the maximum and level 5 is.
    if (userStat.type == "exercise") return row->exercise < userStat.level;
    if (userStat.type == "speed") return row->speed < userStat.level;
    if (userStat.type == "ability") return row->ability < userStat.level;
    // A stat of another type never counts as maxed, so in an open training it keeps
    // CheckMaxTraining and CheckFullMax false.
    return false;
}

bool CheckMaxTraining(const ListTrainingRequireAsset& table, std::string_view trainingId) {
    auto* entry = corelib::ApiSystem::Execute(UserInfo::CMD_GetUserTrainingStat, std::string(trainingId));
    if (!entry) return true;
    for (const UserStat& stat : entry->lstUserStat)
        if (!CheckMax(table, stat)) return false;
    return true;
}

// Walks the player's own trainings, not the table's, so an open training missing from the player's
// list does not hold the result back. An absent or empty list gives true.
bool CheckFullMax(const ListTrainingRequireAsset& table) {
    auto* list = corelib::ApiSystem::Execute(UserInfo::CMD_GetListUserTrainingStat);
    if (!list) return true;
    for (const UserTrainingStat& entry : *list)
        for (const UserStat& stat : entry.lstUserStat)
            if (!CheckMax(table, stat)) return false;
    return true;
}

// Past the authored missions, carried trainings are counted too, each with its authored
// totalStatus, as laps raise only the levels. The sum saturates instead of overflowing.
int GetTotalMaxTraining(const ListTrainingRequireAsset& table) {
    const UserInfo& user = CurrentUser();
    int total = 0;
    for (const TrainingRequire* row : RowsAt(table, user.missionInfo.mission, user.missionInfo.stage))
        total = campaign::SaturatingAdd(total, row->totalStatus);
    return total;
}

}  // namespace game
