// The rule that turns a URL into a cache file name. Property: whatever the
// URL, the loader either refuses it or its cache file is a direct child of
// the cache folder "data1" (never the folder itself, never outside it).
#include <filesystem>

#include "corelib/loader.h"
#include "fuzz/varasset/fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static engine::Context& ctx = []() -> engine::Context& {
        engine::Context& c = FuzzContext();
        c.paths().persistentData = "/nonexistent/stickduel-fuzz";
        return c;
    }();
    (void)ctx;
    std::string_view text = AsText(data, size);
    for (std::string url : {std::string(text), "https://" + std::string(text)}) {
        auto id = corelib::Loader::GetAutoId(url);
        if (!id) continue;
        FUZZ_CHECK(id->size() <= 128);
        if (!corelib::Loader::IsSafeCacheId(*id)) continue;
        namespace fs = std::filesystem;
        fs::path folder = fs::path("/nonexistent/stickduel-fuzz") / "data1";
        fs::path file = (folder / *id).lexically_normal();
        FUZZ_CHECK(file.parent_path() == folder);
        FUZZ_CHECK(file.filename() == fs::path(*id));
    }
    return 0;
}
