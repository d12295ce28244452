// Remote settings as the desktop service fetches them (the reply body, here
// read through a file:// URL by the same HTTP path) and as the start-up
// applies them to the global key/value settings, the list of tables to
// fetch among them. Whatever the reply, it is refused or read into text
// values, and every setting afterwards holds a value of its own type.
#include "engine/core/world.h"
#include "engine/net/http.h"
#include "engine/services/desktop.h"
#include "fuzz/fuzz_folder.h"
#include "fuzz/varasset/fuzz_common.h"
#include "game/data/startup/external_config.h"
#include "varasset/config_asset.h"
#include "varasset/vasset.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ClearFuzzFolder();
    auto file = FuzzFolder() / "remote.json";
    WriteFuzzFile(file, AsText(data, size));
    engine::Context ctx;
    ctx.Get<engine::Http>();  // polls in the frame's input phase
    engine::services::DesktopRemoteConfig remote("file://" + file.string(), 5);
    bool done = false;
    auto result = engine::services::TaskResult::Faulted;
    remote.Fetch(0, [&](engine::services::TaskResult r) {
        done = true;
        result = r;
    });
    for (int i = 0; i < 100000 && !done; ++i) ctx.world().Frame();
    FUZZ_CHECK(done);
    if (result != engine::services::TaskResult::Completed) return 0;
    remote.Activate();
    std::map<std::string, std::string> values;
    for (const std::string& key : remote.Keys()) {
        auto value = remote.GetValue(key);
        FUZZ_CHECK(value.has_value());
        values[key] = *value;
    }

    varasset::IntAsset timeOut("TimeOutTables");
    varasset::FloatAsset round("RoundDuration");
    varasset::BoolAsset ads("Config.Ads.Enabled");
    varasset::StringAsset name("Config.Name");
    game::ListExternalConfigAsset tables("ExternalConfigs");
    varasset::ConfigAsset settings("GlobalConfig");
    settings.Value(std::make_shared<std::vector<varasset::VAsset*>>(
        std::vector<varasset::VAsset*>{&timeOut, &round, &ads, &name, &tables}));
    settings.FromDictionary(values);
    std::string list = tables.ToJson();
    game::ListExternalConfigAsset again("ExternalConfigs.Again");
    FUZZ_CHECK(again.FromJson(list));
    FUZZ_CHECK(again.ToJson() == list);
    return 0;
}
