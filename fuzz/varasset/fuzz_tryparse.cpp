// The row field parsers on arbitrary text: numbers that parse must read
// back from their own text to the same value.
#include <cstring>

#include "fuzz/varasset/fuzz_common.h"
#include "varasset/kiv.h"

using namespace varasset;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzContext();
    std::string_view text = AsText(data, size);
    // Starts at 1, so a failed parse is seen to write 0; f below works the same way.
    int i = 1;
    if (Kiv::TryParse(text, i)) {
        int back = 0;
        // ToTSV ends with one extra character, cut off before parsing again.
        FUZZ_CHECK(Kiv::TryParse(Kiv::ToTSV(i).substr(0, Kiv::ToTSV(i).size() - 1), back) && back == i);
    } else {
        FUZZ_CHECK(i == 0);
    }
    float f = 1;
    if (Kiv::TryParse(text, f)) {
        FUZZ_CHECK(std::isfinite(f));
        float back = 0;
        // Compares bits, so -0 read back as 0 fails, which == would let pass.
        FUZZ_CHECK(ParseFloat(FloatRoundTripText(f), back) && std::memcmp(&back, &f, sizeof f) == 0);
    } else {
        FUZZ_CHECK(f == 0);
    }
    bool b = false;
    // Every text, even an empty one, must parse as a bool.
    FUZZ_CHECK(Kiv::TryParse(text, b));
    std::string s1, s2, s3;
    int i1 = 0, i2 = 0;
    float f1 = 0;
    Kiv::TryParseTSV(text, i1, f1, s1, i2, s2);
    Kiv::TryParseTSV(text, s1, s2, s3);
    bool enough = Kiv::TryParseTSV(text, s1, s2);
    // Two fields parse exactly when the text holds a tab.
    FUZZ_CHECK(enough == (std::memchr(text.data(), '\t', text.size()) != nullptr));
    return 0;
}
