// The table assets of the game's design data and their lookups. Each holds
// its authored rows (content/tables) until the start-up hands it a fetched
// text; a text that does not load leaves the earlier rows in place. Lookups
// return a pointer into the current rows (valid until the next load), or
// none with the warning each names.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "game/data/config_rows.h"
#include "varasset/config_asset.h"
#include "varasset/vlist.h"

namespace game {

// Player or enemy fighters by level; rows are numbered 1, 2, 3... in order.
// A level past the last row is the campaign's grown row (game/data/campaign.h).
// Rows made that way stay where they are until the same level is asked again.
class ListPlayerLevelAsset : public varasset::VListLevelAssetT<PlayerLevel> {
public:
    using VListLevelAssetT::VListLevelAssetT;
    // Row `level` (from 1); none for level <= 0 or an empty table.
    PlayerLevel* GetInfo(int level);
    // The first row whose level column equals `level`, or the grown row past
    // the last; none with a warning.
    PlayerLevel* GetPlayerLevel(int level);

private:
    std::map<int, PlayerLevel> grown_;
};

// The fight of every stage. A mission past the authored ones replays the
// authored fight of its stage with the enemy's level and the reward grown
// (game/data/campaign.h).
class ListFightInfoAsset : public varasset::VListAssetTSV<FightInfo> {
public:
    using VListAssetTSV::VListAssetTSV;
    FightInfo* GetFightInfo(int mission, int stage);
    // The highest mission of the table's rows (0 when it has none).
    int AuthoredMissions();

private:
    std::map<std::pair<int, int>, FightInfo> grown_;
};

// Row n is the title of mission n, whatever its mission column says; a
// mission past the last row has the title of the mission it replays.
class MissionConfigAsset : public varasset::VListAssetTSV<MissionConfig> {
public:
    using VListAssetTSV::VListAssetTSV;
    int nStage = 4;
    MissionConfig* GetConfig(int mission);
};

class ListGiftConfigAsset : public varasset::VListAssetTSV<GiftConfig> {
public:
    using VListAssetTSV::VListAssetTSV;
    int maxStage = 4;
    // The reward of the stage counted across missions, or 0 without a row; a
    // stage past the last row is the campaign's grown reward.
    int GetRewardMoney(int mission, int stage);
};

class ListExerciseUpgradeInfoAsset : public varasset::VListAssetTSV<ExerciseUpgradeInfo> {
public:
    using VListAssetTSV::VListAssetTSV;
    // The trimmed ids in play at that exercise level, last row first; none
    // (not an empty list) when no row qualifies.
    std::optional<std::vector<std::string>> GetObstacleId(int levelExercise);
};

class ListNotificationConfigAsset : public varasset::VListAssetTSV<NotificationConfig> {
public:
    using VListAssetTSV::VListAssetTSV;
};

class StoryLineAsset : public varasset::VListAssetTSV<StoryLine> {
public:
    using VListAssetTSV::VListAssetTSV;
    // The lines of a mission in table order; a mission past the authored
    // ones has the lines of the mission it replays. Empty when it has none.
    std::vector<const StoryLine*> GetLines(int mission);
};

// Upgrade cost or idle income per level: row i is level i + 1.
class ListTrainingStatConfigAsset : public varasset::VListAssetTSV<TrainingStatConfig> {
public:
    using VListAssetTSV::VListAssetTSV;
    // The values are the prices of a step (the cost table, set in the scene
    // data): a price of 0 would open a button whose press buys nothing, so a
    // row with one is refused with the column warning. An idle income of 0
    // is a level that adds nothing, and is kept.
    bool prices = false;

    bool FromTSV(std::string_view tsv) override;

private:
    bool Playable(const std::vector<TrainingStatConfig>& rows) const;
};

// The training requirements. The lookups by training and stage, the
// progress counts and the maximum checks belong with the player's progress
// (game/progress); this class only holds the rows.
class ListTrainingRequireAsset : public varasset::VListAssetTSV<TrainingRequire> {
public:
    using VListAssetTSV::VListAssetTSV;
    // The rows of missions past the authored ones, made by the lookups as
    // they are asked for (mission, stage, training); each stays where it is.
    mutable std::map<std::tuple<int, int, std::string>, TrainingRequire> grown;
};

// Misc settings: each row whose key is the name of a setting in `config`
// overrides that setting with the value converted to the setting's type.
class ListMiscConfigAsset : public varasset::VListAssetTSV<MiscConfig> {
public:
    using VListAssetTSV::VListAssetTSV;
    varasset::ConfigAsset* config = nullptr;

    // Reads the rows like any table, then applies every row (the new ones, or
    // the earlier ones when the text did not load) to the settings; always
    // true. A value that does not convert to its setting's type, or a setting
    // whose value is none, is skipped with a warning naming key and value.
    bool FromTSV(std::string_view tsv) override;
};

}  // namespace game
