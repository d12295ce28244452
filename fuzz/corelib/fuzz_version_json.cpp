// The cache's index "sys/version.json" as the loader reads it at start:
// whatever the file holds, the index loads (empty when the file is bad),
// answers lookups, takes a write, and saves a text that loads back to the
// same index.
#include "corelib/file_version_manager.h"
#include "fuzz/fuzz_folder.h"
#include "fuzz/varasset/fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ClearFuzzFolder();
    WriteFuzzFile(FuzzFolder() / "sys" / "version.json", AsText(data, size));
    engine::Context ctx;
    ctx.paths().persistentData = FuzzFolder();
    corelib::FileVersionManager index;
    index.Load();
    FUZZ_CHECK(index.versionMap.has_value());
    for (const auto& f : index.files) FUZZ_CHECK(index.GetVersion(f->id) != -1 || f->version == -1);
    FUZZ_CHECK(index.Write("fuzz_t.tsv", 3));
    FUZZ_CHECK(index.GetVersion("fuzz_t.tsv") == 3);
    index.Save();

    corelib::FileVersionManager reread;
    reread.Load();
    FUZZ_CHECK(reread.ToJson() == index.ToJson());
    return 0;
}
