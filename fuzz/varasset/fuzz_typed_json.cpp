// Typed assets read arbitrary text: a success must write text that reads back
// to the same value, a failure must leave 0 (int, float).
#include <cstring>

#include "fuzz/varasset/fuzz_common.h"
#include "varasset/vasset.h"

using namespace varasset;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzContext();
    // Without a first byte there is no type to pick, and size - 1 would wrap around.
    if (size == 0) return 0;
    std::string_view text = AsText(data + 1, size - 1);
    // The first byte picks the type, the rest is the text: a byte of 6 gives 6 % 4 = 2, the bool.
    switch (data[0] % 4) {
        case 0: {
            IntAsset a;
            // Not 0, so the failure branch can tell that the read reset it.
            a._value = 17;
            if (a.FromJson(text)) {
                IntAsset b;
                FUZZ_CHECK(b.FromJson(a.ToJson()) && b.Value() == a.Value());
            } else {
                FUZZ_CHECK(a.Value() == 0);
            }
            break;
        }
        case 1: {
            FloatAsset a;
            a._value = 17;
            if (a.FromJson(text)) {
                // Only finiteness is checked here; the written text is not read back.
                FUZZ_CHECK(std::isfinite(a.Value()));
                (void)a.ToJson();
            } else {
                FUZZ_CHECK(a.Value() == 0);
            }
            break;
        }
        case 2: {
            BoolAsset a;
            FUZZ_CHECK(a.FromJson(text));
            BoolAsset b;
            b.FromJson(a.ToJson());
            FUZZ_CHECK(a.Value() == b.Value());
            break;
        }
        default: {
            StringAsset a;
            a.notEmpty = true;
            bool ok = a.FromJson(text);
            // With notEmpty set, the empty text is the only one refused.
            FUZZ_CHECK(ok == !text.empty());
            // A string is written exactly as it was read, with no quotes or escapes added.
            if (ok) FUZZ_CHECK(a.ToJson() == text);
        }
    }
    return 0;
}
