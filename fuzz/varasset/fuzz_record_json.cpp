// A nested record read from arbitrary text: a success must write JSON that
// reads back to the same text, a failure must keep the previous record.
#include "fuzz/varasset/fuzz_common.h"
#include "tests/varasset/fixtures.h"

using namespace varasset;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzContext();
    vtest::WalletAsset asset("Fuzz.Wallet");
    IntAsset money("Fuzz.Money");
    money.parent = &asset;
    money.idFromParent = "money";
    asset.AddChild(&money);
    auto before = asset.Value();
    if (!asset.FromJson(AsText(data, size))) {
        FUZZ_CHECK(asset.Value() == before);
        return 0;
    }
    FUZZ_CHECK(money.Value() == asset.Value()->money);
    std::string once = asset.ToJson();
    vtest::WalletAsset again("Fuzz.Again");
    FUZZ_CHECK(again.FromJson(once));
    FUZZ_CHECK(again.ToJson() == once);
    return 0;
}
