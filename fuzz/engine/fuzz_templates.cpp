// A template file of content/templates as the game reads it at start: the
// folder is read and each template checked by building it once; a template
// that passes is then built in the world and destroyed. Whatever the file
// holds, it is refused with a content error naming it, or it builds.
#include "engine/content/templates.h"
#include "engine/core/assets.h"
#include "engine/core/world.h"
#include "fuzz/fuzz_folder.h"
#include "fuzz/varasset/fuzz_common.h"
#include "game/data/startup/game_content.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The game's component and asset types and its shared assets, once.
    static engine::Context& ctx = []() -> engine::Context& {
        engine::Context& c = FuzzContext();
        c.paths().content = STICKDUEL_CONTENT_DIR;
        c.paths().persistentData = FuzzFolder() / "data";
        game::RegisterGameContent();
        FUZZ_CHECK(game::LoadGameContent(STICKDUEL_CONTENT_DIR));
        return c;
    }();
    auto folder = FuzzFolder() / "templates";
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    WriteFuzzFile(folder / "fuzz_template.json", AsText(data, size));

    engine::Templates templates;
    auto errors = templates.LoadFolder(folder);
    for (const auto& e : errors) FUZZ_CHECK(!e.file().empty());
    for (const std::string& id : templates.Ids()) {
        if (auto* built = templates.Instantiate(id, nullptr, false)) ctx.world().Destroy(*built);
    }
    ctx.world().Frame();
    return 0;
}
