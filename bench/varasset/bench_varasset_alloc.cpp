// A write that changes nothing must cost one equality test and allocate
// nothing. Global operator new is counted for the whole program, so the
// counter allocs_per_write is exact; the plain compare beside it is the
// baseline for write_ratio.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>

#include "engine/core/context.h"
#include "varasset/vrecord_json.h"

namespace {
std::atomic<long> allocations{0};
}

// The counting operator new hands out malloc memory that the matching
// operator delete frees; once both are inlined GCC cannot see they pair up.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

using namespace varasset;
using Clock = std::chrono::steady_clock;

namespace {

struct Receiver {
    long heard = 0;
    void OnChange() { ++heard; }
};

template <class Write>
void MeasureWrites(benchmark::State& state, Write&& write) {
    int plain = 5;
    double oursNs = 0, baseNs = 0;
    long writes = 0, allocs = 0;
    constexpr int batch = 1000;
    for (auto _ : state) {
        long before = allocations.load();
        auto t0 = Clock::now();
        for (int i = 0; i < batch; ++i) benchmark::DoNotOptimize(write());
        auto t1 = Clock::now();
        allocs += allocations.load() - before;
        for (int i = 0; i < batch; ++i) {
            int v = 5;
            benchmark::DoNotOptimize(v);
            bool changed = v != plain;
            if (changed) plain = v;
            benchmark::DoNotOptimize(changed);
        }
        auto t2 = Clock::now();
        oursNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        baseNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
        writes += batch;
    }
    state.counters["allocs_per_write"] = static_cast<double>(allocs) / writes;
    state.counters["ours_ns"] = oursNs / writes;
    state.counters["write_ratio"] = oursNs / baseNs;
}

void BM_UnchangedIntWrite(benchmark::State& state) {
    engine::Context ctx;
    IntAsset money("Bench.Money");
    VEvent changed("Bench.OnMoney");
    Receiver r;
    money.onChange = &changed;
    changed.AddListener<&Receiver::OnChange>(&r);
    money.Value(5);
    MeasureWrites(state, [&] { return money.Value(5); });
    if (r.heard != 1) state.SkipWithError("a listener heard an unchanged write");
}
BENCHMARK(BM_UnchangedIntWrite);

void BM_UnchangedStringWrite(benchmark::State& state) {
    engine::Context ctx;
    StringAsset title("Bench.Title");
    const std::optional<std::string> same = std::string("a title too long for the small-string buffer");
    title.Value(same);
    MeasureWrites(state, [&] { return title.Value(same); });
}
BENCHMARK(BM_UnchangedStringWrite);

struct Wallet {
    int money = 0;
    static constexpr auto Fields() { return std::tuple{Field("money", &Wallet::money)}; }
};

// An unchanged child of a record: the write stops before the record hears.
void BM_UnchangedChildWrite(benchmark::State& state) {
    engine::Context ctx;
    VClassAssetT<Wallet> wallet("Bench.Wallet");
    IntAsset money("Bench.Money");
    money.parent = &wallet;
    money.idFromParent = "money";
    wallet.AddChild(&money);
    money.Value(5);
    MeasureWrites(state, [&] { return money.Value(5); });
}
BENCHMARK(BM_UnchangedChildWrite);

}  // namespace

BENCHMARK_MAIN();
