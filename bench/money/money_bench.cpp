// One undrawn frame of a screen with the money counter on the shipped
// "Panel - Money" and the shipped cash pieces, as headless runs step it
// (offscreen renderer open, drawing only for screenshots):
// - "empty_world": a frame of a world with nothing in it, the baseline.
// - "money/idle": the counter bound, its ring following the idle cycle, no
//   money moving.
// - "money/counting_burst": the same with the money always mid-count (a new
//   amount every 12 frames) and always two bursts of ten pieces in flight (a
//   new one every 90 frames), each landing piece paying and recounting.
// Counters: "budget", the frame's time over a 60 fps frame; "us", its time in
// microseconds; "empty_ratio" and "idle_ratio", its time over those
// baselines' in the same run; "target_ratio", its time over 1% of a 60 fps
// frame (167 us), what a whole main-base frame may cost.
#include <benchmark/benchmark.h>

#include <climits>
#include <memory>
#include <string>

#include "bench/support/frame_replay.h"
#include "corelib/api_system.h"
#include "corelib/prefab_module.h"
#include "engine/core/assets.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/progress/user_info.h"
#include "game/screens/effect_cash.h"
#include "game/screens/resource_cash.h"
#include "varasset/vasset.h"

namespace {

using bench::kFrameBudget;
using bench::TimeLoop;

constexpr double kTarget = 167e-6;
constexpr int kRecountEvery = 12;
constexpr int kBurstEvery = 90;
constexpr int kWarmUpFrames = 180;

struct Session {
    std::unique_ptr<engine::Context> ctx;
    bool moving = false;
    int money = 1200;
    long frames = 0;
    game::ResourceCash* counter = nullptr;
    game::EffectCash* burst = nullptr;
    varasset::FloatAsset* fill = nullptr;
    std::string error;

    void Frame() {
        ++frames;
        if (fill) fill->Value(static_cast<float>(frames % 60) / 60.0f);
        if (moving) {
            if (frames % kRecountEvery == 0) {
                money = money > INT_MAX / 2 ? 1200 : money * 2;
                counter->SetDirty();
            }
            if (frames % kBurstEvery == 0) burst->StartController();
        }
        ctx->world().Frame();
    }
};

std::unique_ptr<Session> Build(bool moving) {
    using namespace engine;
    auto s = std::make_unique<Session>();
    s->moving = moving;
    s->ctx = std::make_unique<Context>();
    if (!bench::OpenGame(*s->ctx, STICKDUEL_CONTENT_DIR, "stickduel-money-bench", s->error)) return s;
    auto& assets = Assets::Current();
    auto& world = CurrentWorld();
    Session* self = s.get();
    corelib::ApiSystem::AddCommand(game::UserInfo::CMD_GetUserMoney, [self] { return self->money; });
    corelib::ApiSystem::AddCommand(game::UserInfo::CMD_GetIdleMoney, [] { return 12; });

    auto& canvas = world.CreateObject("MainbaseCanvas");
    canvas.AddComponent<Canvas>().sortingOrder = 20;
    canvas.AddComponent<GraphicRaycaster>();
    auto& screen = world.CreateObject("Screen", &canvas);
    screen.AddComponent<RectTransform>().Stretch();
    auto& module = screen.AddComponent<corelib::PrefabModule>();
    auto& holder = world.CreateObject("resourceCash", &screen);
    holder.AddComponent<RectTransform>().Place({0.5f, 1}, {0, -60}, {300, 72});
    module.lstElement.push_back({"resourceCash", {WeakRef<Object>(&holder)}});
    s->counter = game::ResourceCash::AttachTo(module);
    if (!s->counter) {
        s->error = "no money counter";
        return s;
    }
    s->counter->MatchingParameter(s->counter->module(),
                                  assets.FindAs<varasset::BoolAsset>("Game.BoolUpdateMoney"),
                                  assets.FindAs<varasset::BoolAsset>("Game.IsX2Money"), nullptr);
    s->fill = assets.FindAs<varasset::FloatAsset>("Game.FarmMoneyPercentFill");

    auto& fxCanvas = world.CreateObject("EffectCanvas");
    fxCanvas.AddComponent<Canvas>().sortingOrder = 40;
    auto& fx = world.CreateObject("EffectCash", &fxCanvas);
    fx.AddComponent<RectTransform>().Stretch();
    s->burst = &fx.AddComponent<game::EffectCash>();
    s->burst->numberCash = 10;
    s->burst->trainingStepResult = assets.FindAs<varasset::BoolAsset>("Game.TrainingStepResult");
    if (s->burst->trainingStepResult) s->burst->trainingStepResult->Value(true);
    s->burst->toTransform = s->counter->landingPoint();
    s->burst->AddCallbackPiece([self] {
        self->money += 30;
        self->counter->SetDirty();
    });
    for (int i = 0; i < kWarmUpFrames; ++i) s->Frame();
    if (moving && s->counter->m_currentMoney == 1200) s->error = "the counter never counted";
    return s;
}

double g_empty = 0;
double g_idle = 0;

void BM_EmptyWorld(benchmark::State& state) {
    engine::Context ctx;
    ctx.SetClock(std::make_unique<engine::ManualClock>(kFrameBudget));
    g_empty = TimeLoop(state, [&] { ctx.world().Frame(); });
    state.counters["budget"] = g_empty / kFrameBudget;
    state.counters["us"] = g_empty * 1e6;
}

void BM_Money(benchmark::State& state, bool moving) {
    auto s = Build(moving);
    if (!s->error.empty()) {
        state.SkipWithError(s->error.c_str());
        return;
    }
    double seconds = TimeLoop(state, [&] { s->Frame(); });
    if (!moving) g_idle = seconds;
    state.counters["budget"] = seconds / kFrameBudget;
    state.counters["us"] = seconds * 1e6;
    if (g_empty > 0) state.counters["empty_ratio"] = seconds / g_empty;
    if (moving && g_idle > 0) state.counters["idle_ratio"] = seconds / g_idle;
    state.counters["target_ratio"] = seconds / kTarget;
    s.reset();
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RegisterBenchmark("empty_world", BM_EmptyWorld);
    benchmark::RegisterBenchmark("money/idle", BM_Money, false);
    benchmark::RegisterBenchmark("money/counting_burst", BM_Money, true);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
