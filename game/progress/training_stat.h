// Stat levels, step prices and idle income. A stat has a level (from 1) and
// the steps bought within it; each step costs the price of the current level,
// and after the stat's steps-per-level count the level rises by one. Every
// level adds its idle money to each idle payout.
//
// The stat data (game/data TrainingStat) describes one stat of one training;
// the player's own level and steps live in the player record (UserStat).
#pragma once
#include <string_view>
#include <tuple>

#include "game/data/config_tables.h"
#include "game/data/training_stat_data.h"
#include "varasset/vrecord.h"

namespace game {

struct UserStat;

// The player's stat of this training and type (none with its error line).
UserStat* GetUserStat(const TrainingStat& stat);
// The entry describing `level`, or none with a warning.
const Stat* GetStatAtLevel(const TrainingStat& stat, int level);
// Idle money a stat at `level` adds to a payout; 0 with a warning.
int GetIdleMoney(const TrainingStat& stat, int level);
// The price of the player's next step; 0 with a warning.
int GetCurrentCost(const TrainingStat& stat);
// Buys one step with "changeUserMoney": false (nothing paid, nothing
// changed) past the last level or when the money is short. levelUp tells
// whether the step completed a level.
bool TryUpgrade(const TrainingStat& stat, bool& levelUp);

// What the stat's upgrade button offers with `money` in hand, by the index
// of its visual state. The button's look and its purchase both ask this, so
// a button never sells what it shows as closed.
enum class UpgradeOffer : int {
    AtMax = 0,           // at what the current stage allows, or no step left to sell
    CanBuy = 1,          // the next step is for sale and the money covers it
    TooLittleMoney = 2,  // for sale, but the money is short of the price
};
UpgradeOffer GetUpgradeOffer(const TrainingStat& stat, int money);

// The three tables whose prices and idle money are copied into the stat data
// once every table has loaded.
struct UpgradeBinding {
    ListTrainingStatConfigAsset* costConfig = nullptr;
    ListTrainingStatConfigAsset* idleMoneyConfig = nullptr;
    ListTrainingStatDataAsset* lstData = nullptr;
    static constexpr auto Fields() {
        return std::tuple{varasset::Field("costConfig", &UpgradeBinding::costConfig),
                          varasset::Field("idleMoneyConfig", &UpgradeBinding::idleMoneyConfig),
                          varasset::Field("lstData", &UpgradeBinding::lstData)};
    }
};

class UpgradeBindingAsset : public varasset::VClassAssetT<UpgradeBinding> {
public:
    using VClassAssetT::VClassAssetT;
    // Prices, then idle money. Nothing is announced.
    void SyncConfigToData();
    // Row r of `config` (level r + 1) gives the exercise, speed and ability
    // entry r of every training its three values.
    static void SyncCost(ListTrainingStatConfigAsset& config, ListTrainingStatDataAsset& data);
    static void SyncIdleMoney(ListTrainingStatConfigAsset& config, ListTrainingStatDataAsset& data);
    // Gives every stat list as many entries as `config` has rows (new ones
    // at price and idle money 0); entries already there stay.
    static void AddMissingData(ListTrainingStatConfigAsset& config, ListTrainingStatDataAsset& data);
};

}  // namespace game

// Compiled once, in training_stat.cpp (see varasset/vrecord_json.h).
extern template class varasset::VClassAssetT<game::UpgradeBinding>;
