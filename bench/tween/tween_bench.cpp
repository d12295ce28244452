// 10,000 running tweens stepped once by the tween phase, against a plain
// loop that makes the same easing calls and writes the same floats. The
// "ratio" counter of the tween run is its time over the plain loop's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "engine/core/context.h"
#include "engine/core/world.h"
#include "engine/tween/tween.h"

namespace {

constexpr int kTweens = 10000;
double g_plainSeconds = 0;

void BM_PlainEasingLoop(benchmark::State& state) {
    std::vector<float> values(kTweens, 0.0f), elapsed(kTweens, 0.0f);
    double total = 0;
    long iterations = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kTweens; ++i) {
            elapsed[i] += 1e-6f;
            values[i] = 0 + (1.0f - 0) * engine::EaseValue(engine::Ease::OutQuad, elapsed[i] / 1000.0f);
        }
        benchmark::DoNotOptimize(values.data());
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++iterations;
    }
    g_plainSeconds = total / static_cast<double>(iterations);
}
BENCHMARK(BM_PlainEasingLoop);

void BM_TweenPhase(benchmark::State& state) {
    engine::Context ctx;
    std::vector<float> values(kTweens, 0.0f);
    for (int i = 0; i < kTweens; ++i) {
        float* v = &values[i];
        engine::Tween::To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 1000.0f);
    }
    // Each frame lasts a microsecond: the tweens run for the whole benchmark.
    ctx.SetClock(std::make_unique<engine::ManualClock>(1e-6));
    double total = 0;
    long iterations = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        ctx.world().Frame();  // an empty world: the frame is the tween phase
        benchmark::DoNotOptimize(values.data());
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++iterations;
    }
    if (g_plainSeconds > 0)
        state.counters["ratio"] = total / static_cast<double>(iterations) / g_plainSeconds;
}
BENCHMARK(BM_TweenPhase);

}  // namespace

BENCHMARK_MAIN();
