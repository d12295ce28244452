// The price of a save that survives a crash, and of the idle income.
//   BM_FullSave            ToJson + backup link + atomic write with fsync
//   BM_SameBytesNoFsync    the same bytes written in place, no fsync (baseline)
//   BM_FarmMoneyFrame      one idle-income frame that does not pay
//   BM_FarmMoneyPayout     one frame that pays: "getIdleMoney" + "changeUserMoney"
//   BM_ChangeUserMoney     one "changeUserMoney" call alone (baseline)
// The saves go to the system's temp folder (a real disk where it is one).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

#include "corelib/api_system.h"
#include "engine/core/context.h"
#include "engine/core/world.h"
#include "game/data/global_va.h"
#include "game/progress/farm_money.h"
#include "game/progress/save_file.h"
#include "game/progress/user_info_asset.h"

namespace fs = std::filesystem;

namespace {

// A record the size of a real one: both trainings, three stats each.
struct World {
    engine::Context ctx;
    fs::path folder;
    game::UserInfoAsset user{"UserInfoAsset"};
    game::ListTrainingRequireAsset require{"Require"};
    game::ListTrainingStatDataAsset data{"Data"};
    varasset::BoolAsset x2{"X2"}, pause{"Pause"}, autoTap{"Auto"};
    varasset::FloatAsset tap{"Tap"}, fill{"Fill"};
    game::GlobalVA registry{"GlobalVA"};
    game::FarmMoney* farm = nullptr;

    World() {
        std::string tmpl = (fs::temp_directory_path() / "stickduel-bench-XXXXXX").string();
        folder = mkdtemp(tmpl.data());
        ctx.paths().persistentData = folder;
        require.FromTSV(
            "mission\tstage\ttrainingId\texercise\tspeed\tability\n1\t1\trun\t3\t3\t3\n1\t1\tshoot\t3\t3\t3");
        std::string text = "[";
        for (const char* t : {"run", "shoot"}) {
            text += std::string(text.size() > 1 ? "," : "") + "{\"trainingId\":\"" + t + "\"";
            for (const char* type : {"exercise", "speed", "ability"}) {
                text += std::string(",\"") + type + "\":{\"type\":\"" + type + "\",\"trainingId\":\"" + t +
                        "\",\"upgradeTimes\":3,\"lstStat\":[";
                for (int l = 1; l <= 20; ++l)
                    text += (l > 1 ? "," : "") + std::string("{\"level\":") + std::to_string(l) +
                            ",\"cost\":" + std::to_string(10 * l) + ",\"idleMoney\":" + std::to_string(l) +
                            "}";
                text += "]}";
            }
            text += "}";
        }
        data.FromJson(text + "]");
        registry._userInfo = &user;
        registry._lstTraining = &require;
        registry.listTrainingStatData = &data;
        registry._isX2Money = &x2;
        registry.Init();
        user.listTrainingInfo = &require;
        user.Load();
        user.VerifyDataUser();
        user.Save();
        farm = &ctx.world().CreateObject("farm").AddComponent<game::FarmMoney>();
        farm->isPauseFarmMoney = &pause;
        farm->speedTapTap = &tap;
        farm->farmMoneyPercentFill = &fill;
        farm->isAutoTap = &autoTap;
        ctx.time().deltaTime = 1.0f / 60;
    }
    ~World() {
        ctx.world().Clear();
        fs::remove_all(folder);
    }
};

void BM_FullSave(benchmark::State& state) {
    World w;
    for (auto _ : state) {
        w.user.info().money += 1;
        benchmark::DoNotOptimize(w.user.Save());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(w.user.ToJson().size()));
}
BENCHMARK(BM_FullSave);

void BM_SameBytesNoFsync(benchmark::State& state) {
    World w;
    std::string path = (w.folder / "plain.dat").string();
    for (auto _ : state) {
        w.user.info().money += 1;
        std::string text = w.user.ToJson();
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        benchmark::DoNotOptimize(::write(fd, text.data(), text.size()));
        ::close(fd);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(w.user.ToJson().size()));
}
BENCHMARK(BM_SameBytesNoFsync);

void BM_FarmMoneyFrame(benchmark::State& state) {
    World w;
    for (auto _ : state) {
        w.farm->m_timeCooldown = 0.5f;
        w.farm->Update();
        w.farm->LateUpdate();
    }
}
BENCHMARK(BM_FarmMoneyFrame);

void BM_FarmMoneyPayout(benchmark::State& state) {
    World w;
    for (auto _ : state) {
        w.farm->m_timeCooldown = 2.0f;  // the cycle is complete: this frame pays
        w.farm->Update();
        w.farm->LateUpdate();
        if (w.user.info().money > 1 << 30) w.user.info().money = 1000;
    }
}
BENCHMARK(BM_FarmMoneyPayout);

void BM_ChangeUserMoney(benchmark::State& state) {
    World w;
    for (auto _ : state) {
        benchmark::DoNotOptimize(corelib::ApiSystem::Execute(game::UserInfo::CMD_ChangeUserMoney, 7));
        if (w.user.info().money > 1 << 30) w.user.info().money = 1000;
    }
}
BENCHMARK(BM_ChangeUserMoney);

}  // namespace

BENCHMARK_MAIN();
