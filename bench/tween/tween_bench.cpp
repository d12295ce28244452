// 10,000 running tweens stepped once by the tween phase, against a plain
// loop that makes the same easing calls and writes the same floats, timed in
// turns in one run. The "ratio" counter is the tween phase's time over the
// plain loop's.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/support/compare.h"
#include "engine/core/context.h"
#include "engine/core/world.h"
#include "engine/tween/tween.h"

namespace {

constexpr int kTweens = 10000;

void BM_TweenPhase(benchmark::State& state) {
    engine::Context ctx;
    std::vector<float> values(kTweens, 0.0f);
    for (int i = 0; i < kTweens; ++i) {
        float* v = &values[i];
        engine::Tween::To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 1000.0f);
    }
    // Each frame lasts a microsecond: the tweens run for the whole benchmark.
    ctx.SetClock(std::make_unique<engine::ManualClock>(1e-6));

    std::vector<float> plain(kTweens, 0.0f), elapsed(kTweens, 0.0f);
    bench::Compare(
        state, "ratio", 1,
        [&] {
            ctx.world().Frame();  // an empty world: the frame is the tween phase
            benchmark::DoNotOptimize(values.data());
        },
        [&] {
            for (int i = 0; i < kTweens; ++i) {
                elapsed[i] += 1e-6f;
                plain[i] = 0 + (1.0f - 0) * engine::EaseValue(engine::Ease::OutQuad, elapsed[i] / 1000.0f);
            }
            benchmark::DoNotOptimize(plain.data());
        });
}
BENCHMARK(BM_TweenPhase);

}  // namespace

BENCHMARK_MAIN();
