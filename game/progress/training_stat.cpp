#include "game/progress/training_stat.h"

#include <fmt/format.h>

#include <algorithm>
#include <climits>

#include "corelib/api_system.h"
#include "engine/core/log.h"
#include "game/data/campaign.h"
#include "game/progress/registry_access.h"
#include "game/progress/training_require.h"
#include "game/progress/user_info.h"
#include "varasset/vrecord_json.h"

namespace game {

namespace {
int Count(const TrainingStat& stat) {
    return static_cast<int>(stat.lstStat.size());
}
// A level past the last entry reads the entry as many levels back as the
// list is long, its price and idle money grown once per lap.
const Stat* Entry(const TrainingStat& stat, int level) {
    if (level < 1 || Count(stat) == 0) return nullptr;
    if (level <= Count(stat)) return &stat.lstStat[static_cast<size_t>(level - 1)];
    const auto& list = stat.lstStat;
    campaign::Wrap w = campaign::WrapRow(static_cast<long long>(level) - 1, Count(stat));
    const Stat& base = list[static_cast<size_t>(w.row)];
    Stat& grown = stat.grown[level];
    grown.level = level;
    grown.cost = campaign::Grow(base.cost, list.front().cost, list.back().cost, w.lap);
    grown.idleMoney = campaign::Grow(base.idleMoney, list.front().idleMoney, list.back().idleMoney, w.lap);
    return &grown;
}
}  // namespace

UserStat* GetUserStat(const TrainingStat& stat) {
    return CurrentUser().GetTrainingStat(stat.type, stat.trainingId);
}

const Stat* GetStatAtLevel(const TrainingStat& stat, int level) {
    const Stat* entry = Entry(stat, level);
    if (!entry)
        engine::LogWarning(fmt::format("Can't get level config {0} at {1}. Count config {2}", level,
                                       stat.type, Count(stat)));
    return entry;
}

int GetIdleMoney(const TrainingStat& stat, int level) {
    const Stat* entry = Entry(stat, level);
    if (!entry) {
        engine::LogWarning(fmt::format("Can't GetIdleMoney config {0} at {1} {2}. Config count {3}", level,
                                       stat.type, stat.trainingId, Count(stat)));
        return 0;
    }
    return entry->idleMoney;
}

int GetCurrentCost(const TrainingStat& stat) {
    UserStat* user = GetUserStat(stat);
    int level = user ? user->level : 0;
    const Stat* entry = Entry(stat, level);
    if (!entry) {
        engine::LogWarning(fmt::format("Can't get upgradeLevel {0}", level));
        return 0;
    }
    return entry->cost;
}

bool TryUpgrade(const TrainingStat& stat, bool& levelUp) {
    levelUp = false;
    UserStat* user = GetUserStat(stat);
    if (!user) return false;
    // The campaign's top level has no next one (game/data/campaign.h).
    if (user->level >= campaign::kTopLevel) return false;
    const Stat* current = GetStatAtLevel(stat, user->level);
    const Stat* next = GetStatAtLevel(stat, user->level + 1);
    if (!next && user->times >= stat.upgradeTimes) return false;
    if (!current) return false;
    // A price below 0 would pay the player for buying (and the lowest int
    // has no negative), and a price of 0 is no money change at all: such a
    // step is not for sale. The tables refuse both; this is the last word.
    if (current->cost <= 0) {
        engine::LogWarning(fmt::format("Price {0} of {1} {2} at level {3} is not above 0; not bought",
                                       current->cost, stat.trainingId, stat.type, user->level));
        return false;
    }
    if (!corelib::ApiSystem::Execute(UserInfo::CMD_ChangeUserMoney, -current->cost)) return false;
    user->times += 1;
    if (user->times >= stat.upgradeTimes) {
        levelUp = true;
        user->level += 1;
        user->times = 0;
    }
    return true;
}

UpgradeOffer GetUpgradeOffer(const TrainingStat& stat, int money) {
    UserStat* user = GetUserStat(stat);
    if (!user) return UpgradeOffer::AtMax;
    if (ListTrainingRequireAsset* table = RequireTable(); table && CheckMax(*table, *user))
        return UpgradeOffer::AtMax;
    // The same steps TryUpgrade refuses, looked up quietly: this runs on
    // every change of the money.
    if (user->level >= campaign::kTopLevel) return UpgradeOffer::AtMax;
    const Stat* current = Entry(stat, user->level);
    bool tableEnd = !Entry(stat, user->level + 1) && user->times >= stat.upgradeTimes;
    if (!current || tableEnd || current->cost <= 0) return UpgradeOffer::AtMax;
    return money >= current->cost ? UpgradeOffer::CanBuy : UpgradeOffer::TooLittleMoney;
}

void UpgradeBindingAsset::SyncConfigToData() {
    UpgradeBinding* binding = _value.get();
    if (!binding || !binding->lstData) return;
    // Both tables pad the lists first: a level that only the income table
    // reaches still gets the cost table's (grown) price, and the other way.
    for (ListTrainingStatConfigAsset* table : {binding->costConfig, binding->idleMoneyConfig})
        if (table) AddMissingData(*table, *binding->lstData);
    if (binding->costConfig) SyncCost(*binding->costConfig, *binding->lstData);
    if (binding->idleMoneyConfig) SyncIdleMoney(*binding->idleMoneyConfig, *binding->lstData);
}

void UpgradeBindingAsset::AddMissingData(ListTrainingStatConfigAsset& config,
                                         ListTrainingStatDataAsset& data) {
    if (!data._value) return;
    for (TrainingStatData& entry : *data._value) {
        int missing = config.Count() - static_cast<int>(entry.ability.lstStat.size());
        if (missing <= 0) continue;
        for (TrainingStat* stat : {&entry.exercise, &entry.speed, &entry.ability})
            for (int i = 0; i < missing; ++i) {
                Stat added;
                added.level = static_cast<int>(stat->lstStat.size()) + 1;
                stat->lstStat.push_back(added);
            }
    }
}

namespace {
// Table values are unsigned; a value past the int range would turn into a
// negative price (a purchase that pays the player), so it stops at the top.
int ToMoney(uint32_t v) {
    return static_cast<int>(std::min<uint32_t>(v, INT_MAX));
}

// The table's value of column k at entry r: its row, or past its rows the
// campaign's growth of the row as many back as the table is long (an entry
// the other table padded in, or the stat data's own, is never left at 0).
int ColumnAt(const std::vector<TrainingStatConfig>& rows, size_t r, size_t k) {
    auto value = [&](size_t row) { return k < rows[row].arr.size() ? ToMoney(rows[row].arr[k]) : 0; };
    if (r < rows.size()) return value(r);
    campaign::Wrap w = campaign::WrapRow(static_cast<long long>(r), static_cast<int>(rows.size()));
    return campaign::Grow(value(static_cast<size_t>(w.row)), value(0), value(rows.size() - 1), w.lap);
}

template <class Set>
void SyncColumns(ListTrainingStatConfigAsset& config, ListTrainingStatDataAsset& data, Set set) {
    UpgradeBindingAsset::AddMissingData(config, data);
    if (!data._value || !config._value || config._value->empty()) return;
    const auto& rows = *config._value;
    for (TrainingStatData& entry : *data._value)
        for (TrainingStat* stat : {&entry.exercise, &entry.speed, &entry.ability}) {
            size_t k = stat == &entry.exercise ? 0 : stat == &entry.speed ? 1 : 2;
            for (size_t r = 0; r < stat->lstStat.size(); ++r) set(stat->lstStat[r], ColumnAt(rows, r, k));
        }
}
}  // namespace

void UpgradeBindingAsset::SyncCost(ListTrainingStatConfigAsset& config, ListTrainingStatDataAsset& data) {
    SyncColumns(config, data, [](Stat& s, int v) { s.cost = v; });
}

void UpgradeBindingAsset::SyncIdleMoney(ListTrainingStatConfigAsset& config,
                                        ListTrainingStatDataAsset& data) {
    SyncColumns(config, data, [](Stat& s, int v) { s.idleMoney = v; });
}

}  // namespace game

template class varasset::VClassAssetT<game::UpgradeBinding>;
