// The variable-asset layer against the plain code it stands in for, each
// figure a ratio measured in the same run (counters *_ratio):
//   trigger of an event vs calling the same handlers from a vector of
//   std::function; a 100,000-row TSV table vs only splitting its text with
//   memchr; a player-sized record through ToJson/FromJson vs nlohmann-json's
//   own dump and parse of the same object.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bench/support/compare.h"
#include "bench/varasset/bench_records.h"
#include "engine/core/context.h"
#include "varasset/vlist.h"

using namespace varasset;
using Clock = std::chrono::steady_clock;

namespace {

using bench::Compare;

// Listener shared by both sides of the trigger benchmark. Passing the incremented count to
// DoNotOptimize keeps the compiler from dropping or merging the calls.
struct Receiver : engine::Object {
    long heard = 0;
    void OnEvent() { benchmark::DoNotOptimize(++heard); }
};

// Registers the same n receivers with a VEvent and as lambdas in a plain vector, then times
// triggering the event against walking the vector.
void BM_EventTrigger(benchmark::State& state) {
    engine::Context ctx;
    const int n = static_cast<int>(state.range(0));
    // Receivers are registered by address, so each sits behind a unique_ptr: when the vector grows
    // the pointers move but the receivers stay put. Declared before evt, they are also destroyed
    // after it.
    std::vector<std::unique_ptr<Receiver>> receivers;
    VEvent evt("Bench.Event");
    std::vector<std::function<void()>> plain;
    for (int i = 0; i < n; ++i) {
        receivers.push_back(std::make_unique<Receiver>());
        Receiver* r = receivers.back().get();
        evt.AddListener<&Receiver::OnEvent>(r);
        plain.emplace_back([r] { r->OnEvent(); });
    }
    Compare(
        state, "trigger_ratio", 1000, [&] { evt.Trigger(); },
        [&] {
            for (auto& f : plain) f();
        });
}
// Each Arg is the listener count that range(0) returns, so the ratio is measured for 1, 3 and 10
// listeners.
BENCHMARK(BM_EventTrigger)->Arg(1)->Arg(3)->Arg(10);

// Values are matched to members by position, so FromTSV, ToTSV and the columns written by
// MakeTable must all keep the same order.
struct LevelRow {
    int level = 0, mission = 0;
    std::string name;
    int stage = 0, reward = 0;
    bool FromTSV(std::string_view line) {
        return Kiv::TryParseTSV(line, level, mission, name, stage, reward);
    }
    std::string ToTSV() const { return Kiv::ToTSV(level, mission, name, stage, reward); }
};

// Writes a header line and then one line per row, with no newline after the last. Row 5, for
// example, is level 5, mission 5 / 4 + 1 = 2, "Stage name 5", stage 5 % 4 + 1 = 2 and reward 125.
std::string MakeTable(int rows) {
    std::string text = "level\tmission\tname\tstage\treward";
    for (int i = 1; i <= rows; ++i)
        text += "\n" + std::to_string(i) + "\t" + std::to_string(i / 4 + 1) + "\tStage name " +
                std::to_string(i % 97) + "\t" + std::to_string(i % 4 + 1) + "\t" + std::to_string(i * 25);
    return text;
}

// Only finds the lines and the fields of each line.
size_t SplitOnly(std::string_view text) {
    size_t fields = 0;
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        const char* nl = static_cast<const char*>(std::memchr(p, '\n', end - p));
        // The last line has no newline, so memchr returns null there and the line ends with the
        // text.
        const char* lineEnd = nl ? nl : end;
        // Counts a field for each start position before lineEnd: "a\tb" gives 2, while an empty
        // line gives none, and neither does an empty field after a trailing tab.
        for (const char* q = p; q < lineEnd;) {
            const char* tab = static_cast<const char*>(std::memchr(q, '\t', lineEnd - q));
            ++fields;
            // Makes each field's start count as used, so the scan can't be reduced to less work
            // than a real split.
            benchmark::DoNotOptimize(q);
            if (!tab) break;
            q = tab + 1;
        }
        p = lineEnd + 1;
    }
    return fields;
}

void BM_TsvTable100k(benchmark::State& state) {
    engine::Context ctx;
    // Built once before the timing starts, so the cost of making the text falls on neither side.
    const std::string text = MakeTable(100000);
    VListAssetTSV<LevelRow> table("Bench.Table");
    Compare(
        state, "tsv_ratio", 1, [&] { benchmark::DoNotOptimize(table.FromTSV(text)); },
        [&] { benchmark::DoNotOptimize(SplitOnly(text)); });
    state.counters["rows"] = table.Count();
}
BENCHMARK(BM_TsvTable100k)->Unit(benchmark::kMillisecond);

void BM_RecordToJson(benchmark::State& state) {
    engine::Context ctx;
    const benchrec::User user = benchrec::SampleUser();
    // The baseline includes building the nlohmann::json tree from the struct, since that library
    // has to do so before it can dump.
    Compare(
        state, "tojson_ratio", 100, [&] { benchmark::DoNotOptimize(RecordToJson(user)); },
        [&] { benchmark::DoNotOptimize(nlohmann::json(user).dump()); });
}
BENCHMARK(BM_RecordToJson);

void BM_RecordFromJson(benchmark::State& state) {
    engine::Context ctx;
    // Both parsers read this one text, so they face the same keys, number formats and length.
    const std::string text = RecordToJson(benchrec::SampleUser());
    Compare(
        state, "fromjson_ratio", 100, [&] { benchmark::DoNotOptimize(RecordFromJson<benchrec::User>(text)); },
        [&] { benchmark::DoNotOptimize(nlohmann::json::parse(text).get<benchrec::User>()); });
}
BENCHMARK(BM_RecordFromJson);

// The whole save-and-load trip through the record asset.
void BM_RecordAssetRoundTrip(benchmark::State& state) {
    engine::Context ctx;
    VClassAssetT<benchrec::User> asset("Bench.User");
    // The asset gets its own copy of the sample. Each round it reads back the text it has just
    // written, while the baseline works from the separate constant user.
    asset._value = std::make_shared<benchrec::User>(benchrec::SampleUser());
    const benchrec::User user = benchrec::SampleUser();
    Compare(
        state, "roundtrip_ratio", 100, [&] { benchmark::DoNotOptimize(asset.FromJson(asset.ToJson())); },
        [&] {
            benchmark::DoNotOptimize(
                nlohmann::json::parse(nlohmann::json(user).dump()).get<benchrec::User>());
        });
}
BENCHMARK(BM_RecordAssetRoundTrip);

}  // namespace

BENCHMARK_MAIN();
