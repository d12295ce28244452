// One undrawn frame of the game scene as the player mostly sees it: the main
// base over the current training, the player tapping (each tap throws a
// banknote to the counter), the money always counting to a new amount (one
// every 12 frames) and a cash burst of ten pieces always flying into the
// counter (a new one every 90 frames, each landing piece paying). Offscreen
// renderer open, drawing only for screenshots, as headless runs step it.
// - "empty_world": a frame of a world with nothing in it.
// - "scene/training": the game scene with no screen shown, the same taps:
//   the bare training frame.
// - "scene/mainbase_money": the frame described above. When the scene has
//   no "Mainbase" view yet, a stand-in holds the same money counter where
//   the main base puts it (its label says "stand-in counter").
// Counters: "us", the frame's time in microseconds; "budget", its time over
// a 60 fps frame; "target_ratio", over 1% of one (167 us, the aim: at most
// 1); "empty_ratio" and "training_ratio", over those baselines in this run;
// "taps" and "pieces", the taps the training took and the burst pieces that
// landed while measured.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/support/game_scene.h"
#include "corelib/prefab_module.h"
#include "engine/core/assets.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/screens/effect_cash.h"
#include "game/screens/resource_cash.h"
#include "game/training/run_controller.h"
#include "game/training/tap_control.h"
#include "game/training/ts_controller.h"
#include "varasset/vasset.h"
#include "varasset/vevent.h"
#include "varasset/vref_kinds.h"

namespace {

using bench::kFrameBudget;
using bench::TimeLoop;

constexpr double kTarget = 167e-6;
constexpr int kTapEvery = 10;
constexpr int kRecountEvery = 12;
constexpr int kBurstEvery = 90;
constexpr int kWarmUpFrames = 180;

struct Session {
    std::unique_ptr<varasset::BoolAsset> standInFlag;  // outlives the scene that reads it
    bench::GameScene scene;
    bool screen = false;  // the main base (or its stand-in) with money moving
    bool standIn = false;
    varasset::BoolAsset* updateMoney = nullptr;
    game::EffectCash* burst = nullptr;
    game::ResourceCash* counter = nullptr;
    int recounts = 0;
    int taps = 0;    // taps a training's tap area took
    int landed = 0;  // burst pieces that reached the counter

    void Frame() {
        long n = scene.frames();
        if (screen) {
            if (n % kRecountEvery == 0) {
                scene.money = scene.money > INT_MAX / 2 ? 1200 : scene.money * 2;
                if (updateMoney) updateMoney->Value(true);
                ++recounts;
            }
            if (n % kBurstEvery == 0) burst->StartController();
        }
        scene.Frame(kTapEvery);
    }
};

// Where the main base would be: a screen holding the shipped money counter
// bound as the main base binds it, published as where flying cash lands.
// Its dirty flag is its own: the search screen's counter, hidden but awake,
// clears the shared one before this one would read it.
game::ResourceCash* StandIn(engine::Assets& assets, varasset::BoolAsset& dirty) {
    using namespace engine;
    auto& world = CurrentWorld();
    auto& canvas = world.CreateObject("MainbaseStandInCanvas");
    canvas.AddComponent<Canvas>().sortingOrder = 20;
    auto& screen = world.CreateObject("Screen", &canvas);
    screen.AddComponent<RectTransform>().Stretch();
    auto& module = screen.AddComponent<corelib::PrefabModule>();
    auto& holder = world.CreateObject(std::string(game::ResourceCash::kHolder), &screen);
    holder.AddComponent<RectTransform>().Place({0.5f, 1}, {0, -60}, {300, 72});
    module.lstElement.push_back({std::string(game::ResourceCash::kHolder), {WeakRef<Object>(&holder)}});
    game::ResourceCash* cash = game::ResourceCash::AttachTo(module);
    if (!cash) return nullptr;
    cash->MatchingParameter(cash->module(), &dirty, assets.FindAs<varasset::BoolAsset>("Game.IsX2Money"),
                            nullptr);
    if (auto* landing = assets.FindAs<varasset::VRef_RectTransform>("Game.RefTransMoney"))
        landing->SetObject(cash->landingPoint());
    return cash;
}

std::unique_ptr<Session> Build(bool screen, std::string& error) {
    using namespace engine;
    auto s = std::make_unique<Session>();
    s->screen = screen;
    if (!s->scene.Open(STICKDUEL_CONTENT_DIR, "stickduel-mainbase-bench")) {
        error = s->scene.error;
        return nullptr;
    }
    auto& assets = Assets::Current();
    if (screen) {
        s->updateMoney = assets.FindAs<varasset::BoolAsset>("Game.BoolUpdateMoney");
        if (Views::Current().Find("Mainbase")) {
            if (!s->scene.ShowAlone("Mainbase")) {
                error = s->scene.error;
                return nullptr;
            }
            s->counter =
                Views::Current().Find("Mainbase")->gameObject().GetComponentInChildren<game::ResourceCash>();
        } else {
            s->standIn = true;
            s->standInFlag = std::make_unique<varasset::BoolAsset>("Bench.StandInUpdateMoney");
            s->updateMoney = s->standInFlag.get();
            s->counter = StandIn(assets, *s->standInFlag);
        }
        if (!s->counter) {
            error = "no money counter on the screen";
            return nullptr;
        }
        auto* landing = assets.FindAs<varasset::VRef_RectTransform>("Game.RefTransMoney");
        if (!landing || !landing->get()) {
            error = "nothing publishes where flying cash lands";
            return nullptr;
        }
        auto& fxCanvas = CurrentWorld().CreateObject("BurstCanvas");
        fxCanvas.AddComponent<Canvas>().sortingOrder = 45;
        auto& fx = CurrentWorld().CreateObject("EffectCash", &fxCanvas);
        fx.AddComponent<RectTransform>().Stretch();
        s->burst = &fx.AddComponent<game::EffectCash>();
        s->burst->numberCash = 10;
        s->burst->trainingStepResult = assets.FindAs<varasset::BoolAsset>("Game.TrainingStepResult");
        if (s->burst->trainingStepResult) s->burst->trainingStepResult->Value(true);
        s->burst->toTransform = landing->get();
        Session* self = s.get();
        s->burst->AddCallbackPiece([self] {
            ++self->landed;
            corelib::ApiSystem::Execute(game::UserInfo::CMD_ChangeUserMoney, 30);
            if (self->updateMoney) self->updateMoney->Value(true);
        });
    } else {
        for (const auto& name : s->scene.ViewNames())
            if (View* v = Views::Current().Find(name)) v->Hide();
    }
    // Both trainings' tap areas: whichever shows takes the taps.
    Session* self = s.get();
    auto hear = [self](game::ControlTapTap* tap) {
        if (tap && tap->eventUserTapTap)
            tap->eventUserTapTap->AddListener(self, "bench taps", [self] { ++self->taps; });
    };
    if (SceneObject* o = CurrentWorld().Find("TrainingRun"))
        if (auto* t = o->GetComponent<game::TJ_Controller>()) hear(t->_controlTapTap.get());
    if (SceneObject* o = CurrentWorld().Find("TrainingShoot"))
        if (auto* t = o->GetComponent<game::TS_Controller>()) hear(t->_controlTapTap.get());
    for (int i = 0; i < kWarmUpFrames; ++i) s->Frame();
    if (s->taps == 0) error = "the taps did not reach a training";
    if (screen && s->landed == 0) error = "no burst piece reached the counter";
    if (screen && s->counter->m_currentMoney == 12000) error = "the counter never counted";
    if (!error.empty()) return nullptr;
    return s;
}

std::unique_ptr<Session> g_session;
double g_empty = 0;
double g_training = 0;

// The session of `screen`, built on first use (the other one closed first:
// one game context at a time). None, the benchmark skipped, when it fails.
Session* Use(bool screen, benchmark::State& state) {
    static std::string error;
    if (!g_session || g_session->screen != screen) {
        g_session.reset();
        error.clear();
        g_session = Build(screen, error);
    }
    if (!g_session) state.SkipWithError(error.c_str());
    return g_session.get();
}

void BM_EmptyWorld(benchmark::State& state) {
    g_session.reset();  // contexts nest: this one stands alone
    engine::Context ctx;
    ctx.SetClock(std::make_unique<engine::ManualClock>(kFrameBudget));
    engine::Input::Current();
    g_empty = TimeLoop(state, [&] { ctx.world().Frame(); });
    state.counters["budget"] = g_empty / kFrameBudget;
    state.counters["us"] = g_empty * 1e6;
}

void BM_Scene(benchmark::State& state, bool screen) {
    Session* s = Use(screen, state);
    if (!s) return;
    if (screen) state.SetLabel(s->standIn ? "stand-in counter" : "Mainbase");
    int taps = s->taps, landed = s->landed, money = s->counter ? s->counter->m_currentMoney : 0;
    double seconds = TimeLoop(state, [&] { s->Frame(); });
    if (!screen) g_training = seconds;
    state.counters["taps"] = s->taps - taps;
    if (screen) state.counters["pieces"] = s->landed - landed;
    if (screen && s->counter->m_currentMoney == money)
        state.SkipWithError("the counter stood still while measured");
    state.counters["us"] = seconds * 1e6;
    state.counters["budget"] = seconds / kFrameBudget;
    state.counters["target_ratio"] = seconds / kTarget;
    if (g_empty > 0) state.counters["empty_ratio"] = seconds / g_empty;
    if (screen && g_training > 0) state.counters["training_ratio"] = seconds / g_training;
    if (screen && !s->standIn && !s->scene.Shown("Mainbase"))
        state.SkipWithError("the main base left the screen while measured");
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RegisterBenchmark("empty_world", BM_EmptyWorld);
    benchmark::RegisterBenchmark("scene/training", BM_Scene, false);
    benchmark::RegisterBenchmark("scene/mainbase_money", BM_Scene, true);
    benchmark::RunSpecifiedBenchmarks();
    g_session.reset();
    benchmark::Shutdown();
    return 0;
}
