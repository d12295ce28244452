// A drawn frame of every screen of the game, each shown alone over the
// current training as the game lays it, on the offscreen 540x960 renderer.
// The screens are the game scene's registered views: the scene is built once
// and every view it registers gets its two figures, so a screen added to the
// scene is measured with no change here.
// - "<view>/bare_sdl": a plain SDL program on its own 540x960 software
//   renderer making the same SDL calls with the same data as the frame the
//   engine drew once the view had shown (captured then).
// - "<view>/render": the engine's draw step on that same still world.
//   "bare_ratio": its time over the bare program's; at most 1.3 is the aim.
// Counters "calls" and "triangles" say what the frame holds.
// STICKDUEL_BENCH_SHOT=/tmp/shot writes each captured frame to
// /tmp/shot-<view>.png, to see what was measured.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "bench/support/frame_replay.h"
#include "bench/support/game_scene.h"

namespace {

std::unique_ptr<bench::GameScene> g_scene;
std::string g_shown;  // the view the captured frame shows
bench::CapturedFrame g_frame;
std::map<std::string, double> g_bareSeconds;

// The scene with `view` shown alone and its frame captured; none (the
// benchmark skipped with the reason) when that fails.
bench::GameScene* Use(const std::string& view, benchmark::State& state) {
    if (!g_scene->error.empty()) {
        state.SkipWithError(g_scene->error.c_str());
        return nullptr;
    }
    if (g_shown != view) {
        g_shown = view;
        if (!g_scene->ShowAlone(view)) {
            state.SkipWithError(g_scene->error.c_str());
            g_scene->error.clear();
            g_shown.clear();
            return nullptr;
        }
        const char* shot = std::getenv("STICKDUEL_BENCH_SHOT");
        std::string file = shot ? std::string(shot) + "-" + view + ".png" : "";
        g_frame = bench::CaptureFrame(*g_scene->renderer, shot ? file.c_str() : nullptr);
    }
    return g_scene.get();
}

void BM_BareSdl(benchmark::State& state, std::string view) {
    if (!Use(view, state)) return;
    g_bareSeconds[view] = bench::ReplayBare(state, g_frame);
}

void BM_Render(benchmark::State& state, std::string view) {
    bench::GameScene* scene = Use(view, state);
    if (!scene) return;
    auto& graphics = engine::Graphics::Current();
    graphics.drawOnlyForScreenshots = false;
    double seconds = bench::TimeLoop(state, [&] {
        graphics.Render();
        SDL_RenderFlush(scene->renderer->sdl());
    });
    graphics.drawOnlyForScreenshots = true;
    state.counters["budget"] = seconds / bench::kFrameBudget;
    if (g_bareSeconds[view] > 0) state.counters["bare_ratio"] = seconds / g_bareSeconds[view];
    if (!scene->Shown(view)) state.SkipWithError("the view left the screen while measured");
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    g_scene = std::make_unique<bench::GameScene>();
    if (!g_scene->Open(STICKDUEL_CONTENT_DIR, "stickduel-screens-bench")) {
        std::fprintf(stderr, "bench_screens: %s\n", g_scene->error.c_str());
        return 1;
    }
    // The bare program first: the render run draws the world it replays.
    for (const std::string& view : g_scene->ViewNames()) {
        benchmark::RegisterBenchmark((view + "/bare_sdl").c_str(), BM_BareSdl, view);
        benchmark::RegisterBenchmark((view + "/render").c_str(), BM_Render, view);
    }
    benchmark::RunSpecifiedBenchmarks();
    g_scene.reset();
    benchmark::Shutdown();
    return 0;
}
