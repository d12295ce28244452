/*
 * Turns tab-separated text into typed table rows and back. Most rows hand their fields to
 * TryParseTSV, where the argument order is the column order; the matching ToTSV lists the same
 * fields in the same order, so the two must change together. Rows holding money, strength or
 * required levels then pass a range check, which logs the offending column and refuses the row.
 * TrainingStatConfig splits its line by hand because it insists on an exact number of unsigned
 * columns.
 */
#include "game/data/config_rows.h"

#include <fmt/core.h>

#include <charconv>
#include <climits>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/core/text.h"
#include "game/data/campaign.h"
#include "varasset/kiv.h"

namespace game {

using varasset::Kiv::TryParseTSV;

namespace {

// Field `index` (from 0) of a tab-separated line; empty past the last.
std::string_view Field(std::string_view tsv, size_t index) {
    // Each turn drops one field and its tab: for index 1, "a", "b", "c" joined by tabs becomes
    // "b", "c", and the return then cuts out "b".
    for (; index > 0; --index) {
        size_t tab = tsv.find('\t');
        if (tab == std::string_view::npos) return {};
        tsv.remove_prefix(tab + 1);
    }
    // When no tab is left, find gives npos, which substr takes as "up to the end", so the last
    // field needs no closing tab.
    return tsv.substr(0, tsv.find('\t'));
}

// A value the game cannot play is refused with the column warning of the
// cost table (columns counted from 0): money a row pays below 0, a fighter
// whose shots take nothing off (a duel that never ends), a required level
// past the campaign's top.
bool Within(std::string_view tsv, int value, size_t column, int lo, int hi = INT_MAX) {
    // Both bounds are allowed values: with lo 0, a reward of 0 passes and -1 is refused.
    if (value >= lo && value <= hi) return true;
    engine::LogWarning(fmt::format("Invalid data at column {0} --> rawData={1}", column, Field(tsv, column)));
    return false;
}
bool NotNegative(std::string_view tsv, int value, size_t column) {
    return Within(tsv, value, column, 0);
}

}  // namespace

bool LevelItem::FromTSV(std::string_view) {
    throw std::logic_error("LevelItem::FromTSV not implemented");
}
std::string LevelItem::ToTSV() {
    throw std::logic_error("LevelItem::ToTSV not implemented");
}

bool PlayerLevel::FromTSV(std::string_view tsv) {
    // Power is column 2, after level and hp. The && matters: the range is checked only once
    // parsing has succeeded, so the check sees a number read from this line.
    return TryParseTSV(tsv, level, hp, power, id) && Within(tsv, power, 2, 1);
}
std::string PlayerLevel::ToTSV() {
    return varasset::Kiv::ToTSV(level, hp, power, id);
}

bool FightInfo::FromTSV(std::string_view tsv) {
    return TryParseTSV(tsv, mission, stage, sceneId, enemyLevel, moneyReward) &&
           NotNegative(tsv, moneyReward, 4);
}
std::string FightInfo::ToTSV() {
    return varasset::Kiv::ToTSV(mission, stage, sceneId, enemyLevel, moneyReward);
}

bool MissionConfig::FromTSV(std::string_view tsv) {
    return TryParseTSV(tsv, mission, description);
}
std::string MissionConfig::ToTSV() {
    return varasset::Kiv::ToTSV(mission, description);
}

bool GiftConfig::FromTSV(std::string_view tsv) {
    return TryParseTSV(tsv, stage, rewardMoney) && NotNegative(tsv, rewardMoney, 1);
}
std::string GiftConfig::ToTSV() {
    return varasset::Kiv::ToTSV(stage, rewardMoney);
}

bool ExerciseUpgradeInfo::FromTSV(std::string_view tsv) {
    return TryParseTSV(tsv, id, levelExercise);
}
std::string ExerciseUpgradeInfo::ToTSV() {
    return varasset::Kiv::ToTSV(id, levelExercise);
}

bool NotificationConfig::FromTSV(std::string_view tsv) {
    return TryParseTSV(tsv, title, content, time);
}
std::string NotificationConfig::ToTSV() {
    return varasset::Kiv::ToTSV(title, content, time);
}

bool StoryLine::FromTSV(std::string_view tsv) {
    return TryParseTSV(tsv, mission, time, speakerIndex, content, duration);
}
std::string StoryLine::ToTSV() {
    return varasset::Kiv::ToTSV(mission, time, speakerIndex, content, duration);
}

bool TrainingRequire::FromTSV(std::string_view tsv) {
    if (!TryParseTSV(tsv, mission, stage, trainingId, exercise, speed, ability)) return false;
    // Pairs each level with its column for the warning; mission, stage and trainingId take columns
    // 0 to 2. A level of 999999 still passes, 1000000 does not.
    for (auto [column, level] : {std::pair{3, exercise}, std::pair{4, speed}, std::pair{5, ability}})
        if (!Within(tsv, level, static_cast<size_t>(column), 0, campaign::kTopRequiredLevel)) return false;
    return true;
}
std::string TrainingRequire::ToTSV() {
    return varasset::Kiv::ToTSV(mission, stage, trainingId, exercise, speed, ability);
}

int TrainingRequire::GetLevelStat(std::string_view statType) const {
    if (statType == "exercise") return exercise;
    if (statType == "speed") return speed;
    if (statType == "ability") return ability;
    engine::LogWarning("Don't have lstConfig for this type " + std::string(statType));
    return 0;
}

namespace {

// An unsigned 32-bit decimal integer with white space around it and an
// optional leading "+".
bool ParseUInt(std::string_view text, uint32_t& out) {
    std::string_view t = engine::Trim(text);
    // from_chars accepts no leading plus, so it is removed here. A minus is left in place and
    // makes the unsigned parse fail.
    if (t.starts_with('+')) t.remove_prefix(1);
    if (t.empty()) return false;
    uint32_t v = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    // Parsing must use up the whole text: "12a" stops at the "a" and is refused, as is a number
    // above 4294967295, which sets ec. The caller's variable is written only after this test.
    if (ec != std::errc() || end != t.data() + t.size()) return false;
    out = v;
    return true;
}

}  // namespace

bool TrainingStatConfig::FromTSV(std::string_view tsv) {
    std::vector<std::string_view> fields;
    size_t start = 0;
    // A line with n tabs gives n + 1 fields, empty ones included. Four values followed by a
    // trailing tab therefore count as five fields and fail the length test below.
    for (;;) {
        size_t tab = tsv.find('\t', start);
        fields.push_back(
            tsv.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (tab == std::string_view::npos) break;
        start = tab + 1;
    }
    if (fields.size() != 4) {
        engine::LogWarning(
            fmt::format("Length {0} != 4. Check data UpgradeLevelCost again!!", fields.size()));
        return false;
    }
    if (!ParseUInt(fields[0], level)) {
        engine::LogWarning("Invalid level --> rawData=" + std::string(fields[0]));
        return false;
    }
    // Collected apart from arr, so a row refused at a later column leaves the previous arr whole.
    std::vector<uint32_t> values(3);
    // Columns count from 0 with the level first, so column 1 lands in values[0] and column 3 in
    // values[2].
    for (size_t col = 1; col < 4; ++col) {
        if (!ParseUInt(fields[col], values[col - 1])) {
            engine::LogWarning(fmt::format("Invalid data at column {0} --> rawData={1}", col, fields[col]));
            return false;
        }
    }
    arr = std::move(values);
    return true;
}

std::string TrainingStatConfig::ToTSV() {
    std::string out = std::to_string(level);
    // The tab goes before each value, not after it; a trailing one would make FromTSV see an extra
    // field and refuse the row.
    for (uint32_t v : arr) {
        out += '\t';
        out += std::to_string(v);
    }
    return out;
}

bool MiscConfig::FromTSV(std::string_view tsv) {
    return TryParseTSV(tsv, key, value);
}
std::string MiscConfig::ToTSV() {
    return varasset::Kiv::ToTSV(key, value);
}

}  // namespace game
