/*
 * Loads the design tables and answers lookups by mission, stage or level, including those past the
 * authored rows. Such a lookup finds the authored row and lap through the campaign functions;
 * where whole rows have to grow, it fills a copy kept in grown_ and returns a pointer to that,
 * leaving the authored row unchanged. The misc table works in the other direction: loading it
 * pushes its values into the settings listed in config, each converted to the type that setting
 * already has.
 */
#include "game/data/config_tables.h"

#include <fmt/core.h>

#include <algorithm>
#include <cctype>
#include <climits>

#include "engine/core/log.h"
#include "engine/core/text.h"
#include "game/data/campaign.h"
#include "varasset/kiv.h"

namespace game {

namespace {

// "true" or "false" in any case, with white space around: what the settings
// accept as a boolean.
bool ParseBool(std::string_view text, bool& out) {
    std::string t(engine::Trim(text));
    // The cast to unsigned char is needed because tolower is undefined for negative char values,
    // which non-ASCII text can produce.
    for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The comma stores the value and then returns true, meaning "converted"; the text "false" thus
    // returns true with out set to false.
    if (t == "true") return out = true, true;
    if (t == "false") return out = false, true;
    return false;
}

// The text as a raw value of the setting's current type; none when it does
// not convert (or the type is not one a setting can take from text).
varasset::RawValue Convert(const std::type_info& type, const std::string& text) {
    // The types must match exactly, so the raw value handed back has the very type the setting
    // holds.
    if (type == typeid(int)) {
        int v;
        if (varasset::ParseInt(text, v)) return v;
    } else if (type == typeid(float)) {
        float v;
        if (varasset::ParseFloat(text, v)) return v;
    } else if (type == typeid(bool)) {
        bool v;
        if (ParseBool(text, v)) return v;
    } else if (type == typeid(std::string)) {
        return text;
    }
    return {};
}

}  // namespace

bool ListTrainingStatConfigAsset::Playable(const std::vector<TrainingStatConfig>& rows) const {
    // Only a table marked as prices refuses zeros; others may hold them.
    if (!prices) return true;
    for (const TrainingStatConfig& row : rows)
        for (size_t col = 0; col < row.arr.size(); ++col)
            if (row.arr[col] == 0) {
                // arr leaves out the level column, so its entry 0 is column 1 of the text.
                engine::LogWarning(fmt::format("Invalid data at column {0} --> rawData={1}", col + 1, 0));
                return false;
            }
    return true;
}

bool ListTrainingStatConfigAsset::FromTSV(std::string_view tsv) {
    auto rows = std::make_shared<std::vector<TrainingStatConfig>>();
    // Rows are read into a new list and checked there; the table's value is replaced only when
    // both steps succeed.
    if (!ReadRows(tsv, *rows) || !Playable(*rows)) return false;
    return Value(rows);
}

PlayerLevel* ListPlayerLevelAsset::GetInfo(int level) {
    if (level <= 0 || Count() == 0) return nullptr;
    if (level <= Count()) return VListLevelAssetT::GetInfo(level);
    const auto& rows = Items();
    // With 20 rows, level 45 has index 44, so it takes row 4 (the fifth) on lap 2, and its health
    // and power grow by the square of last over first.
    campaign::Wrap w = campaign::WrapRow(static_cast<long long>(level) - 1, Count());
    const PlayerLevel& base = rows[static_cast<size_t>(w.row)];
    PlayerLevel& row = grown_[level];
    // The whole row is copied first so the portrait id carries over. The entry is refilled on each
    // call, so it follows the table's current rows.
    row = base;
    row.level = level;
    row.hp = campaign::Grow(base.hp, rows.front().hp, rows.back().hp, w.lap);
    row.power = campaign::Grow(base.power, rows.front().power, rows.back().power, w.lap);
    return &row;
}

PlayerLevel* ListPlayerLevelAsset::GetPlayerLevel(int level) {
    // Searches by the level column, whereas GetInfo past the end counts by row position. The
    // fallback is tried only above the row count, so a level absent from within the table ends in
    // the warning.
    if (PlayerLevel* row = Find([level](const PlayerLevel& r) { return r.level == level; })) return row;
    if (level > Count())
        if (PlayerLevel* row = GetInfo(level)) return row;
    engine::LogWarning("Don't have player level in " + std::to_string(level));
    return nullptr;
}

int ListFightInfoAsset::AuthoredMissions() {
    int most = 0;
    // An empty table gives 0, which ReplayOf treats as "nothing authored" and answers with lap 0.
    for (const FightInfo& row : Items()) most = std::max(most, row.mission);
    return most;
}

FightInfo* ListFightInfoAsset::GetFightInfo(int mission, int stage) {
    campaign::Replay replay = campaign::ReplayOf(mission, AuthoredMissions());
    FightInfo* authored = nullptr;
    for (FightInfo& row : Items())
        if (row.mission == replay.mission && row.stage == stage) {
            authored = &row;
            break;
        }
    if (!authored) {
        engine::LogWarning(
            fmt::format("mission: {0} || and stage: {1} not found in fight info", mission, stage));
        return nullptr;
    }
    // On lap 0 the caller gets the table's own row, not a copy.
    if (replay.lap == 0) return authored;
    const auto& rows = Items();
    int lowest = INT_MAX, highest = INT_MIN;
    for (const FightInfo& row : rows) {
        lowest = std::min(lowest, row.enemyLevel);
        highest = std::max(highest, row.enemyLevel);
    }
    // Keyed by the mission asked for, not the one replayed, so missions 11 and 21 keep separate
    // rows even when both replay mission 1.
    FightInfo& row = grown_[{mission, stage}];
    row = *authored;
    row.mission = mission;
    // With enemy levels from 1 to 40 a lap spans 40, so an authored level 3 becomes 83 on lap 2.
    row.enemyLevel =
        campaign::AddLaps(authored->enemyLevel, campaign::SaturatingAdd(highest - lowest, 1), replay.lap);
    // Growth compares the first and last rows in table order: from 100 to 300, an authored reward
    // of 150 becomes 150 × 9 = 1350 on lap 2.
    row.moneyReward =
        campaign::Grow(authored->moneyReward, rows.front().moneyReward, rows.back().moneyReward, replay.lap);
    return &row;
}

MissionConfig* MissionConfigAsset::GetConfig(int mission) {
    // Titles are found by position, so the rows must stand in mission order from 1. A mission
    // below 1 comes back from ReplayOf unchanged and fails the range test.
    int row = campaign::ReplayOf(mission, Count()).mission;
    if (row >= 1 && row <= Count()) return &Items()[static_cast<size_t>(row - 1)];
    engine::LogWarning(
        fmt::format("Mission {0} not found because must > 0 and < data length {1}", mission, Count()));
    return nullptr;
}

int ListGiftConfigAsset::GetRewardMoney(int mission, int stage) {
    // Mission 0 and below count as the first mission.
    long long across =
        static_cast<long long>(stage) + static_cast<long long>(maxStage) * std::max(0, mission - 1);
    const auto& rows = Items();
    for (const GiftConfig& row : rows)
        if (row.stage == across) return row.rewardMoney;
    // Past the last authored stage the gifts of the first lap come round
    // again, grown.
    int last = 0;
    for (const GiftConfig& row : rows) last = std::max(last, row.stage);
    // A stage missing from within the authored range pays 0; only stages past the last one wrap.
    if (last <= 0 || across <= last) return 0;
    // If the last authored stage is 40, stage 93 has index 92, so row 12 on lap 2: the gift of
    // stage 13, grown twice.
    campaign::Wrap w = campaign::WrapRow(across - 1, last);
    for (const GiftConfig& row : rows)
        if (row.stage == w.row + 1)
            return campaign::Grow(row.rewardMoney, rows.front().rewardMoney, rows.back().rewardMoney, w.lap);
    return 0;
}

std::vector<const StoryLine*> StoryLineAsset::GetLines(int mission) {
    int authored = 0;
    for (const StoryLine& line : Items()) authored = std::max(authored, line.mission);
    int replayed = campaign::ReplayOf(mission, authored).mission;
    std::vector<const StoryLine*> lines;
    // The pointers refer to the table's own rows, and on a replay their mission field still holds
    // the authored number.
    for (const StoryLine& line : Items())
        if (line.mission == replayed) lines.push_back(&line);
    return lines;
}

std::optional<std::vector<std::string>> ListExerciseUpgradeInfoAsset::GetObstacleId(int levelExercise) {
    std::vector<std::string> ids;
    const auto& rows = Items();
    // Walks from the last row to the first, so the ids come out in reverse table order.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        if (it->levelExercise <= levelExercise) ids.emplace_back(engine::Trim(it->id));
    if (ids.empty()) return std::nullopt;
    return ids;
}

bool ListMiscConfigAsset::FromTSV(std::string_view tsv) {
    VListAssetTSV::FromTSV(tsv);
    if (!config || Count() == 0) return true;
    // Copy the list of settings: a setting's listener may touch the config.
    std::vector<varasset::VAsset*> settings;
    if (config->Value()) settings = *config->Value();
    // The rows are copied too, so the loops stay valid if a listener reloads this table.
    std::vector<MiscConfig> rows = Items();
    for (varasset::VAsset* setting : settings) {
        if (!setting) continue;
        // The scan goes on after a match: if a key appears twice, both values are applied in row
        // order and the later one stays.
        for (const MiscConfig& row : rows) {
            if (row.key != setting->name()) continue;
            varasset::RawValue current = setting->GetRawValue();
            if (!current.has_value()) {
                engine::LogWarning("Misc config " + row.key + " = " + row.value +
                                   " skipped: the setting has no value to take its type from");
                continue;
            }
            varasset::RawValue converted = Convert(setting->RawType(), row.value);
            // Only this row is skipped; the setting keeps its value and the remaining rows are
            // still applied.
            if (!converted.has_value()) {
                engine::LogWarning("Misc config " + row.key + " = " + row.value + " skipped: not a " +
                                   varasset::TypeName(setting->RawType()));
                continue;
            }
            setting->SetRawValue(converted, std::nullopt, true, true);
        }
    }
    return true;
}

}  // namespace game
