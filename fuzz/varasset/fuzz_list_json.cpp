// A JSON list of records read from arbitrary text (inside the list envelope).
#include "fuzz/varasset/fuzz_common.h"
#include "tests/varasset/fixtures.h"
#include "varasset/vlist.h"

using namespace varasset;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzContext();
    VListAssetJson<vtest::Training> list("Fuzz.List");
    auto before = list.Value();
    if (!list.FromJson(AsText(data, size))) {
        // A refused text must leave the list held before, not an emptied or half-read one.
        FUZZ_CHECK(list.Value() == before);
        return 0;
    }
    std::string once = list.ToJson();
    VListAssetJson<vtest::Training> again("Fuzz.Again");
    FUZZ_CHECK(again.FromJson(once));
    FUZZ_CHECK(again.ToJson() == once);
    // Equal texts would not show a record that ToJson left out, since both lists would then write
    // the same; the counts do.
    FUZZ_CHECK(again.Count() == list.Count());
    return 0;
}
