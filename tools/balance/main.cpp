// The economy's balance, played out: the real player record, prices, idle
// income and requirement checks over the authored tables (content/tables),
// on the hand-driven clock at 60 frames a second. A simple player buys the
// cheapest step it can afford among the stats still below the stage's
// requirement, fights as soon as the fight opens (winning the stage's
// reward) and goes on; once idle only, once tapping half the time (10 s on,
// 10 s off). One row per stage: minutes to reach the fight, money at that
// moment, purchases made, and the longest wait with nothing affordable.
//
//   balance [TABLES_FOLDER]
#include <fmt/format.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "corelib/api_system.h"
#include "corelib/async.h"
#include "engine/core/context.h"
#include "engine/core/world.h"
#include "game/data/global_va.h"
#include "game/data/table_files.h"
#include "game/progress/farm_money.h"
#include "game/progress/training_require.h"
#include "game/progress/training_stat.h"
#include "game/progress/user_info_asset.h"

namespace fs = std::filesystem;

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr double kGiveUpMinutes = 120;  // a stage that never opens its fight

struct StageRow {
    int mission, stage;
    double minutes;
    int money, purchases;
    double longestWait;
    bool stuck;
};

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

std::vector<StageRow> Play(const fs::path& tablesFolder, const fs::path& dataFolder, bool taps) {
    engine::Context ctx;
    auto clock = std::make_unique<engine::ManualClock>(kFrame);
    ctx.SetClock(std::move(clock));
    ctx.paths().persistentData = dataFolder;
    fs::remove_all(dataFolder / "Kiv");
    corelib::Async::Initialize();

    Tables t;
    if (!t.Load(tablesFolder)) {
        std::fprintf(stderr, "balance: the tables in %s do not load\n", tablesFolder.c_str());
        std::exit(1);
    }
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

    std::vector<StageRow> rows;
    double now = 0;
    while (true) {
        game::UserInfo& u = user.info();
        int mission = u.missionInfo.mission, stage = u.missionInfo.stage;
        if (!game::GetTrainingRequireItem(t.require, mission, stage)) break;  // past the last stage
        StageRow row{mission, stage, 0, 0, 0, 0, false};
        double start = now, lastBuy = now;
        while (!game::CheckFullMax(t.require)) {
            int price = 0;
            const game::TrainingStat* next = CheapestStep(t, u, price);
            bool levelUp;
            while (next && price <= u.money && game::TryUpgrade(*next, levelUp)) {
                ++row.purchases;
                row.longestWait = std::max(row.longestWait, now - lastBuy);
                lastBuy = now;
                next = CheapestStep(t, u, price);
            }
            if (game::CheckFullMax(t.require)) break;
            if (now - start > kGiveUpMinutes * 60) {
                row.stuck = true;
                break;
            }
            tapRate.Value(taps && static_cast<long>(now / 10) % 2 == 0 ? 1.0f : 0.0f);
            ctx.world().Frame();
            now += kFrame;
        }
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
    ctx.world().Clear();
    return rows;
}

void Print(const char* policy, const std::vector<StageRow>& rows) {
    std::printf("\n%s\n", policy);
    std::printf("%-7s %9s %10s %9s %15s\n", "stage", "minutes", "money", "bought", "longest wait s");
    double total = 0;
    for (const auto& r : rows) {
        total += r.minutes;
        std::printf("%2d-%-4d %9.2f %10d %9d %15.1f%s\n", r.mission, r.stage, r.minutes, r.money, r.purchases,
                    r.longestWait, r.stuck ? "  (fight never opens)" : "");
    }
    std::printf("total %.1f minutes over %zu stages\n", total, rows.size());
}

}  // namespace

int main(int argc, char** argv) {
    fs::path tables = argc > 1 ? fs::path(argv[1]) : fs::path(STICKDUEL_CONTENT_DIR) / "tables";
    // The record's saves go to a scratch folder (memory-backed when there is one).
    std::string tmpl = (fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path()) /
                       "stickduel-balance-XXXXXX";
    if (!mkdtemp(tmpl.data())) return 1;
    fs::path data = tmpl;
    auto idle = Play(tables, data, false);
    auto tapping = Play(tables, data, true);
    fs::remove_all(data);
    Print("idle only", idle);
    Print("tapping half the time", tapping);
    return 0;
}
