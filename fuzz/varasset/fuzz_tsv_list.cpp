// A TSV table of (int, int, string, int, int) rows from arbitrary text: a
// success must write rows that read back to the same table.
#include "fuzz/varasset/fuzz_common.h"
#include "varasset/vlist.h"

using namespace varasset;

namespace {
struct Row {
    int id = 0, mission = 0;
    std::string name;
    int stage = 0, reward = 0;
    bool FromTSV(std::string_view line) { return Kiv::TryParseTSV(line, id, mission, name, stage, reward); }
    std::string ToTSV() const { return Kiv::ToTSV(id, mission, name, stage, reward); }
    bool operator==(const Row&) const = default;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzContext();
    VListAssetTSV<Row> table("Fuzz.Table");
    auto before = table.Value();
    if (!table.FromTSV(AsText(data, size))) {
        FUZZ_CHECK(table.Value() == before);
        return 0;
    }
    std::string rows = table.ToTSV();
    if (!rows.empty()) rows.pop_back();  // a final line feed would be an empty row
    VListAssetTSV<Row> again("Fuzz.Again");
    FUZZ_CHECK(again.FromTSV("header\n" + rows) || table.Count() == 0);
    if (table.Count() > 0) FUZZ_CHECK(*again.Value() == *table.Value());
    return 0;
}
