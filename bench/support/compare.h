// Our code and its baseline timed in turns, `batch` calls of each per round,
// so the machine's drift during a run (clock changes, other load) falls on
// both alike. Reports both times per call and their ratio (the counter named
// `ratioName`, ours over the baseline's).
#pragma once
#include <benchmark/benchmark.h>

#include <chrono>

namespace bench {

template <class Ours, class Base>
void Compare(benchmark::State& state, const char* ratioName, int batch, Ours&& ours, Base&& base) {
    using Clock = std::chrono::steady_clock;
    double oursNs = 0, baseNs = 0;
    long calls = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (int i = 0; i < batch; ++i) ours();
        auto t1 = Clock::now();
        for (int i = 0; i < batch; ++i) base();
        auto t2 = Clock::now();
        oursNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        baseNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
        calls += batch;
    }
    state.counters["ours_ns"] = oursNs / calls;
    state.counters["base_ns"] = baseNs / calls;
    state.counters[ratioName] = oursNs / baseNs;
}

}  // namespace bench
