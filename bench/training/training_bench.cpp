// One frame of each training (the run, the shoot range) while the player
// taps, built from the same object trees as the two training examples and
// run a second of game time before measuring. A tap arrives every few frames
// through Input, as a click on the training's tap area.
// - "<training>/logic": the frame undrawn (offscreen renderer open, drawing
//   only for screenshots, as headless runs do). Counters: "budget", its time
//   over a 60 fps frame (1/60 s); "empty_ratio", its time over an empty
//   world's frame in the same run.
// - "<training>/bare_sdl": a plain SDL program on its own 540x960 software
//   renderer making the same SDL calls with the same data as one frame the
//   engine drew (captured once after the warm-up): clear, camera fills,
//   triangle lists, rectangles, texture copies.
// - "<training>/drawn": the whole frame drawn offscreen; "/render" the draw
//   step alone on a still world. Their "bare_ratio" is their time over the
//   bare program's.
// STICKDUEL_BENCH_SHOT=/tmp/shot writes the captured frames to
// /tmp/shot-run.png and /tmp/shot-shoot.png, to see what was measured.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "bench/support/frame_replay.h"
#include "corelib/collections.h"
#include "engine/content/tree.h"
#include "engine/core/world.h"
#include "engine/render/input.h"
#include "game/training/run_controller.h"
#include "game/training/tap_control.h"
#include "game/training/ts_controller.h"
#include "services/sound/easy_sound.h"
#include "varasset/vevent.h"

namespace {

using bench::kFrameBudget;

constexpr int kWarmUpFrames = 60;  // a second of game time
constexpr int kTapEvery = 10;      // six taps a second
constexpr glm::vec2 kTapPoint{270, 480};

enum class Training { Run, Shoot };

const char* Name(Training t) {
    return t == Training::Run ? "run" : "shoot";
}

// Starts the shoot training once every object has woken, as its example does.
class ShootStarter : public engine::Component {
public:
    game::TS_Controller* training = nullptr;
    void Start() override { training->StandardAlone(); }
};

// One training built and running in its own context.
struct Session {
    Training training;
    std::unique_ptr<engine::Context> ctx;
    bench::RecordingRenderer* renderer = nullptr;
    std::unique_ptr<corelib::SoundCollector> runSounds;
    engine::WeakRef<game::ControlTapTap> tap;
    bench::CapturedFrame frame;  // one drawn frame's calls
    long frames = 0;
    int taps = 0;  // taps the tap area took
    std::string error;

    ~Session() {
        // The world goes first: its objects hold the sounds and the tap area.
        tap = {};
        ctx.reset();
    }

    // A frame, with a click on the tap area every kTapEvery frames.
    void Frame() {
        if (frames++ % kTapEvery == 0) engine::Input::Current().InjectClick(kTapPoint);
        ctx->world().Frame();
    }
};

std::unique_ptr<Session> g_session;
double g_emptySeconds = 0;
std::map<Training, double> g_bareSeconds;

void Build(Session& s) {
    using namespace engine;
    Context& ctx = *s.ctx;
    s.renderer = bench::OpenGame(ctx, STICKDUEL_CONTENT_DIR, "stickduel-training-bench", s.error);
    if (!s.renderer) return;
    auto& audio = AudioSystem::Current();
    auto& sound = CurrentWorld().CreateObject("EasySound").AddComponent<services::EasySound>();

    if (s.training == Training::Run) {
        audio.LoadRecipes(ctx.paths().content / "audio");
        if (game::UserInfo* user = game::GlobalVA::userInfo()) {
            user->GetTrainingStat("ability", "run")->level = 2;
            user->GetTrainingStat("exercise", "run")->level = 10;
        }
        s.runSounds = std::make_unique<corelib::SoundCollector>("Sounds.Run");
        for (const char* name : {"Jump", "JumpFail", "Tap"})
            if (AudioClip* clip = audio.FindClip(name)) s.runSounds->list.emplace_back(clip);
        sound.sounds.emplace_back(s.runSounds.get());
        auto tree =
            BuildTree(ReadContentJson(STICKDUEL_SOURCE_DIR "/examples/run_training/training_run.json"),
                      nullptr, {"training_run.json", ""});
        auto* training = tree.roots.front()->GetComponent<game::TJ_Controller>();
        training->StandardAlone();
        s.tap = training->_controlTapTap;
    } else {
        if (auto* effects = Assets::Current().FindAs<corelib::SoundCollector>("Sounds.Effects"))
            sound.sounds.emplace_back(effects);
        BuildTree(
            ReadContentJson(STICKDUEL_SOURCE_DIR "/examples/shoot_training/shoot_training.json")["objects"],
            nullptr, {"shoot_training.json", "/objects"});
        SceneObject* root = CurrentWorld().Find("TrainingShoot");
        auto* training = root ? root->GetComponent<game::TS_Controller>() : nullptr;
        if (!training) {
            s.error = "no shoot training in its tree";
            return;
        }
        CurrentWorld().CreateObject("Starter").AddComponent<ShootStarter>().training = training;
        ctx.world().Frame();  // the starter's Start builds the training
        s.tap = training->_controlTapTap;
    }
    if (!s.tap) {
        s.error = "the training has no tap area";
        return;
    }
    if (varasset::VEvent* e = s.tap->eventUserTapTap) e->AddListener(&s, "bench taps", [&s] { ++s.taps; });
    for (int i = 0; i < kWarmUpFrames; ++i) s.Frame();
    if (s.taps == 0) {
        s.error = "the clicks did not reach the tap area";
        return;
    }
    // The world as it stands drawn once and written down for the bare program;
    // the render-only run draws this same world again.
    const char* shot = std::getenv("STICKDUEL_BENCH_SHOT");
    std::string file = shot ? std::string(shot) + "-" + Name(s.training) + ".png" : "";
    s.frame = bench::CaptureFrame(*s.renderer, shot ? file.c_str() : nullptr);
}

// The running session of `t`, built on first use (the other one is closed first).
Session* Use(Training t, benchmark::State& state) {
    if (!g_session || g_session->training != t) {
        g_session.reset();
        g_session = std::make_unique<Session>();
        g_session->training = t;
        g_session->ctx = std::make_unique<engine::Context>();
        Build(*g_session);
    }
    if (!g_session->error.empty()) {
        state.SkipWithError(g_session->error.c_str());
        return nullptr;
    }
    return g_session.get();
}

using bench::TimeLoop;

void BM_EmptyWorldFrame(benchmark::State& state) {
    g_session.reset();  // contexts nest: this one stands alone
    engine::Context ctx;
    ctx.SetClock(std::make_unique<engine::ManualClock>(kFrameBudget));
    engine::Input::Current();  // the input phase a training's world has too
    g_emptySeconds = TimeLoop(state, [&] { ctx.world().Frame(); });
    state.counters["budget"] = g_emptySeconds / kFrameBudget;
}

void BM_LogicFrame(benchmark::State& state, Training t) {
    Session* s = Use(t, state);
    if (!s) return;
    engine::Graphics::Current().drawOnlyForScreenshots = true;
    int tapsBefore = s->taps;
    double seconds = TimeLoop(state, [&] { s->Frame(); });
    state.counters["budget"] = seconds / kFrameBudget;
    if (g_emptySeconds > 0) state.counters["empty_ratio"] = seconds / g_emptySeconds;
    state.counters["taps"] = s->taps - tapsBefore;
}

// The captured frame replayed by a plain SDL program.
void BM_BareSdlFrame(benchmark::State& state, Training t) {
    Session* s = Use(t, state);
    if (!s) return;
    g_bareSeconds[t] = bench::ReplayBare(state, s->frame);
}

void SetBareRatio(benchmark::State& state, Training t, double seconds) {
    state.counters["budget"] = seconds / kFrameBudget;
    if (g_bareSeconds[t] > 0) state.counters["bare_ratio"] = seconds / g_bareSeconds[t];
}

void BM_DrawnFrame(benchmark::State& state, Training t) {
    Session* s = Use(t, state);
    if (!s) return;
    auto& graphics = engine::Graphics::Current();
    graphics.drawOnlyForScreenshots = false;
    double seconds = TimeLoop(state, [&] {
        s->Frame();
        SDL_RenderFlush(s->renderer->sdl());
    });
    graphics.drawOnlyForScreenshots = true;
    SetBareRatio(state, t, seconds);
}

void BM_RenderOnly(benchmark::State& state, Training t) {
    Session* s = Use(t, state);
    if (!s) return;
    auto& graphics = engine::Graphics::Current();
    graphics.drawOnlyForScreenshots = false;
    double seconds = TimeLoop(state, [&] {
        graphics.Render();
        SDL_RenderFlush(s->renderer->sdl());
    });
    graphics.drawOnlyForScreenshots = true;
    SetBareRatio(state, t, seconds);
}

void Register() {
    benchmark::RegisterBenchmark("empty_world", BM_EmptyWorldFrame);
    for (Training t : {Training::Run, Training::Shoot}) {
        std::string name = Name(t);
        // The bare program and the render-only run first: they draw the world
        // as it stood when the frame was captured.
        benchmark::RegisterBenchmark((name + "/bare_sdl").c_str(), BM_BareSdlFrame, t);
        benchmark::RegisterBenchmark((name + "/render").c_str(), BM_RenderOnly, t);
        benchmark::RegisterBenchmark((name + "/logic").c_str(), BM_LogicFrame, t);
        benchmark::RegisterBenchmark((name + "/drawn").c_str(), BM_DrawnFrame, t);
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Register();
    benchmark::RunSpecifiedBenchmarks();
    g_session.reset();
    benchmark::Shutdown();
    return 0;
}
