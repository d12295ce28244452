// How far the player's stats may go at each mission stage, and how far they
// have come: the lookups, progress counts and maximum checks of the
// training-requirement table. A row says that at its mission and stage a
// training is open and each of its stats may be raised to the row's level
// + 1; progress is counted in upgrade steps from the training's previous row.
//
// "The player" is the registry's current record (GlobalVA::userInfo()).
//
// Past the authored missions (game/data/campaign.h) a stage has the rows of
// the stage it replays, every level raised by the levels one lap of that
// training's rows spans; a training with no row at the replayed stage stays
// open with its latest row (mission 11 stage 1 keeps the run training of
// mission 10 stage 4 where mission 1 stage 1 has none), so no training
// closes again once the campaign comes round.
#pragma once
#include <string_view>
#include <vector>

#include "game/data/config_tables.h"

namespace game {

struct UserStat;

// The missions the table's rows describe (the highest mission of a row, 0
// when it has none); the campaign replays them past the last.
int AuthoredMissions(const ListTrainingRequireAsset& table);
// The rows of that training, in table order (a new list every call).
std::vector<const TrainingRequire*> GetTrainingRequireById(const ListTrainingRequireAsset& table,
                                                           std::string_view trainingId);
// Index in `infos` of the first row with that mission and stage, or -1.
int GetTrainingRequireIndex(const std::vector<const TrainingRequire*>& infos, int mission, int stage);
// The training's row at a stage and its row before (none for its first):
// what its progress at that stage is counted between. False when the
// training has no row at that stage.
bool GetTrainingRequireRows(const ListTrainingRequireAsset& table, int mission, int stage,
                            std::string_view trainingId, const TrainingRequire*& current,
                            const TrainingRequire*& previous);
// The first row of the whole table with that mission and stage, any training.
const TrainingRequire* GetTrainingRequireItem(const ListTrainingRequireAsset& table, int mission, int stage);
const TrainingRequire* GetTrainingRequire(const ListTrainingRequireAsset& table, int mission, int stage,
                                          std::string_view trainingId);
// The training is open at that stage.
bool HaveConditionTraining(const ListTrainingRequireAsset& table, int mission, int stage,
                           std::string_view trainingId);
// As GetTrainingRequireItem, with a warning when there is none.
const TrainingRequire* GetTrainingHaveCondition(const ListTrainingRequireAsset& table, int mission,
                                                int stage);

// Steps done and required for one stat between the previous row (none for
// the training's first) and the current one. False (both 0) when the
// training has no stat data for the stat's type (warned by GetStatData).
bool CalculateStatProgress(const TrainingRequire* oldTraining, const TrainingRequire& newTraining,
                           const UserStat& userStat, std::string_view trainingId, int& nStepDone,
                           int& nStepRequired);
// The player's steps done and required in a training toward the current
// stage's row (both 0 when the training has no row there). False when a
// stat's progress could not be counted.
bool GetTrainingRequireProgress(const ListTrainingRequireAsset& table, std::string_view trainingId,
                                int& nDone, int& nRequired);

// The stat levels the player has gained in a training since the current
// stage began: each stat starts a stage one level above the previous row's
// (level 1 for the training's first row) and gains up to one above the
// current row's. 0 when the training has no row at this stage.
int LevelsGainedThisStage(const ListTrainingRequireAsset& table, std::string_view trainingId);

// The stat is past the current stage's row for its training (or the
// training is not open at this stage, so it never blocks the fight).
bool CheckMax(const ListTrainingRequireAsset& table, const UserStat& userStat);
bool CheckMaxTraining(const ListTrainingRequireAsset& table, std::string_view trainingId);
// Every stat of every training of the player: the stage's fight is open.
bool CheckFullMax(const ListTrainingRequireAsset& table);
// The sum of totalStatus over the current stage's rows (3 per open training).
int GetTotalMaxTraining(const ListTrainingRequireAsset& table);

}  // namespace game
