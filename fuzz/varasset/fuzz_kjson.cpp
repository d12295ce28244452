// Key/value text from arbitrary bytes: every key once, and a config asset
// takes whatever its known keys hold.
#include <set>

#include "fuzz/varasset/fuzz_common.h"
#include "varasset/config_asset.h"

using namespace varasset;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzContext();
    if (size == 0) return 0;
    char delimiter = static_cast<char>(data[0]);
    auto pairs = VUtils::ReadKJson(AsText(data + 1, size - 1), delimiter);
    std::set<std::string> keys;
    for (const auto& [k, v] : pairs) FUZZ_CHECK(keys.insert(k).second);

    BoolAsset flag("A.Flag");
    IntAsset count("A.Count");
    FloatAsset rate("A.Rate");
    StringAsset title("A.Title");
    ConfigAsset config("A.Config");
    config._value =
        std::make_shared<std::vector<VAsset*>>(std::vector<VAsset*>{&flag, &count, &rate, &title});
    FUZZ_CHECK(config.FromKJson(AsText(data + 1, size - 1)));
    (void)config.ToKJson();
    return 0;
}
