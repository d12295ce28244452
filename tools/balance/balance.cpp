/*
 * Plays the campaign stage by stage with the game's own record, income and upgrade code, and
 * prints the result as a table. Play loads the tables, wires them and the record into a registry,
 * then for each stage alternates between buying what CheapestStep picks and running one world
 * frame, until the full requirement check passes. The registry is filled and initialised before
 * the record loads and before the first purchase, because the upgrade helpers are handed a stat
 * but neither record nor registry.
 */
#include "tools/balance/balance.h"

#include <algorithm>

#include "corelib/api_system.h"
#include "corelib/async.h"
#include "engine/core/context.h"
#include "engine/core/world.h"
#include "game/data/campaign.h"
#include "game/data/global_va.h"
#include "game/data/table_files.h"
#include "game/progress/farm_money.h"
#include "game/progress/training_require.h"
#include "game/progress/training_stat.h"
#include "game/progress/user_info_asset.h"

namespace balance {

namespace fs = std::filesystem;

namespace {

// The clock is built with this step and the play loop adds the same amount to its own time, so
// both must use this constant or the reported minutes drift from the simulated income.
constexpr double kFrame = 1.0 / 60;
constexpr double kGiveUpMinutes = 120;  // a stage that never opens its fight

struct Tables {
    game::ListTrainingRequireAsset require{"TrainingRequire"};
    game::ListTrainingStatDataAsset statData{"TrainingStatData"};
    game::ListTrainingStatConfigAsset cost{"CostConfig"}, idle{"IdleMoneyConfig"};
    game::ListFightInfoAsset fights{"FightInfo"};
    bool Load(const fs::path& folder) {
        bool ok = game::LoadTableFile(require, folder / "training_require.tsv") &&
                  game::LoadTableFile(statData, folder / "training_stat_data.json") &&
                  game::LoadTableFile(cost, folder / "cost_config.tsv") &&
                  game::LoadTableFile(idle, folder / "idle_money_config.tsv") &&
                  game::LoadTableFile(fights, folder / "fight_info.tsv");
        if (!ok) return false;
        // The binding lives just for this call and points at the members above, so it can run only
        // once all the tables have loaded.
        game::UpgradeBindingAsset binding("UpgradeBinding");
        binding._value->costConfig = &cost;
        binding._value->idleMoneyConfig = &idle;
        binding._value->lstData = &statData;
        binding.SyncConfigToData();
        return true;
    }
};

// The cheapest step among the open stats still below the stage's row.
const game::TrainingStat* CheapestStep(Tables& t, game::UserInfo& user, int& price) {
    // The strict comparison keeps the first of equal prices: with 50, 30 and 30 the earlier 30
    // wins, and shoot comes before run. When nothing is left to buy the result is null and price
    // keeps its old value, so test the pointer first.
    const game::TrainingStat* best = nullptr;
    for (const char* training : {"shoot", "run"}) {
        if (!game::HaveConditionTraining(t.require, user.missionInfo.mission, user.missionInfo.stage,
                                         training))
            continue;
        auto* data = t.statData.GetTrainingStatConfig(training);
        if (!data) continue;
        for (int i = 0; i < 3; ++i) {
            const game::TrainingStat* stat = data->GetTrainingStat(i);
            game::UserStat* mine = stat ? game::GetUserStat(*stat) : nullptr;
            if (!mine || game::CheckMax(t.require, *mine)) continue;
            int cost = game::GetCurrentCost(*stat);
            if (!best || cost < price) best = stat, price = cost;
        }
    }
    return best;
}

}  // namespace

std::optional<std::vector<StageRow>> Play(const fs::path& tablesFolder, const fs::path& dataFolder, bool taps,
                                          int laps) {
    engine::Context ctx;
    auto clock = std::make_unique<engine::ManualClock>(kFrame);
    ctx.SetClock(std::move(clock));
    ctx.paths().persistentData = dataFolder;
    // Both plays of the tool share one data folder; without this the second would not start as a
    // new player.
    fs::remove_all(dataFolder / "Kiv");
    corelib::Async::Initialize();

    // Declared before the registry, and so destroyed after it, as the registry holds pointers to
    // these tables.
    Tables t;
    if (!t.Load(tablesFolder)) return std::nullopt;
    game::UserInfoAsset user("UserInfoAsset");
    varasset::BoolAsset x2("X2Money"), pause("PauseFarmMoney"), autoTap("AutoTap");
    varasset::FloatAsset tapRate("SpeedTapTap"), fill("FarmMoneyPercentFill");
    game::GlobalVA registry("GlobalVA");
    registry._userInfo = &user;
    registry._lstTraining = &t.require;
    registry.listTrainingStatData = &t.statData;
    registry._lstCostConfig = &t.cost;
    registry._lstIdleMoney = &t.idle;
    registry._lstFightInfoAsset = &t.fights;
    registry._isX2Money = &x2;
    registry.Init();
    user.listTrainingInfo = &t.require;
    user.Load();
    user.VerifyDataUser();

    auto& farm = ctx.world().CreateObject("FarmMoney").AddComponent<game::FarmMoney>();
    farm.isPauseFarmMoney = &pause;
    farm.speedTapTap = &tapRate;
    farm.farmMoneyPercentFill = &fill;
    farm.isAutoTap = &autoTap;
    farm.StartAdd();

    const int authored = game::AuthoredMissions(t.require);
    std::vector<StageRow> rows;
    double now = 0;
    while (true) {
        game::UserInfo& u = user.info();
        int mission = u.missionInfo.mission, stage = u.missionInfo.stage;
        game::campaign::Replay replay = game::campaign::ReplayOf(mission, authored);
        // With one authored mission and laps at 1, mission 2 is lap 1 and is played, while mission
        // 3 is lap 2 and ends the play.
        if (replay.lap > laps) break;
        if (!game::GetTrainingRequireItem(t.require, mission, stage)) break;  // a stage the tables skip
        StageRow row;
        row.mission = mission, row.stage = stage, row.lap = replay.lap, row.replays = replay.mission;
        double start = now, lastBuy = now;
        while (!game::CheckFullMax(t.require)) {
            int price = 0;
            const game::TrainingStat* next = CheapestStep(t, u, price);
            bool levelUp;
            // Several steps can be bought at the same instant; the choice is made again after each
            // one because money and prices have changed.
            while (next && price <= u.money && game::TryUpgrade(*next, levelUp)) {
                ++row.purchases;
                row.longestWait = std::max(row.longestWait, now - lastBuy);
                lastBuy = now;
                next = CheapestStep(t, u, price);
            }
            // Leaves before another frame adds time and income to a stage whose last step was just
            // bought.
            if (game::CheckFullMax(t.require)) break;
            if (now - start > kGiveUpMinutes * 60) {
                row.stuck = true;
                break;
            }
            // The phase follows the time of the whole play, not of the stage: 7 s gives 0 and
            // taps, 12 s gives 1 and rests, 25 s gives 2 and taps.
            tapRate.Value(taps && static_cast<long>(now / 10) % 2 == 0 ? 1.0f : 0.0f);
            ctx.world().Frame();
            now += kFrame;
        }
        // Counts the stretch after the last purchase too, which is the whole stage when a stuck
        // one bought nothing.
        row.longestWait = std::max(row.longestWait, now - lastBuy);
        row.minutes = (now - start) / 60;
        row.money = u.money;
        rows.push_back(row);
        if (row.stuck) break;
        // The duel is won and its reward paid; the next stage starts.
        if (const game::FightInfo* fight = t.fights.GetFightInfo(mission, stage))
            corelib::ApiSystem::Execute(game::UserInfo::CMD_ChangeUserMoney, fight->moneyReward);
        u.missionInfo.NextMission();
        user.DelaySave();
    }
    user.ForceSave();
    // Empties the world while the assets the farm component points to still exist; the context,
    // declared first, outlives them.
    ctx.world().Clear();
    return rows;
}

void Print(std::FILE* out, const char* policy, const std::vector<StageRow>& rows) {
    std::fprintf(out, "\n%s\n", policy);
    std::fprintf(out, "%-7s %4s %-8s %9s %10s %9s %15s\n", "stage", "lap", "replays", "minutes", "money",
                 "bought", "longest wait s");
    double total = 0;
    for (const auto& r : rows) {
        total += r.minutes;
        // A stage 4 that replays mission 1 shows as 1-4.
        std::string replays = r.lap == 0 ? "-" : std::to_string(r.replays) + "-" + std::to_string(r.stage);
        std::fprintf(out, "%2d-%-4d %4d %-8s %9.2f %10d %9d %15.1f%s\n", r.mission, r.stage, r.lap,
                     replays.c_str(), r.minutes, r.money, r.purchases, r.longestWait,
                     r.stuck ? "  (fight never opens)" : "");
    }
    std::fprintf(out, "total %.1f minutes over %zu stages\n", total, rows.size());
}

}  // namespace balance
