/*
 * Points the context at the shipped content and at a test's save folder, loads the content, and
 * hands out the registry's player record. LoadGameContent has to come first, because the other two
 * calls read what it publishes through GlobalVA.
 */
#include "support/game_content.h"

#include <cstdlib>
#include <stdexcept>

#include "engine/core/assets.h"
#include "game/data/global_va.h"
#include "game/data/startup/game_content.h"
#include "game/progress/user_info_asset.h"

namespace testing_support {

std::filesystem::path ContentFolder() {
    const char* source = std::getenv("STICKDUEL_SOURCE");
    return std::filesystem::path(source ? source : ".") / "content";
}

bool LoadGameContent(engine::Context& ctx, const std::filesystem::path& saves) {
    ctx.paths().content = ContentFolder();
    ctx.paths().persistentData = saves;
    game::RegisterGameContent();
    bool loaded = game::LoadGameContent(ctx.paths().content);
    // Runs even after a failed load, and the return value still reports the load alone.
    if (auto* registry = engine::Assets::Current().FindAs<game::GlobalVA>("GlobalVA")) registry->Init();
    return loaded;
}

game::UserInfoAsset* LoadPlayerRecord() {
    // A record of another type counts as no record and gives null.
    auto* record = dynamic_cast<game::UserInfoAsset*>(game::GlobalVA::userInfoAsset());
    if (record) record->Load();
    return record;
}

game::UserInfo& RegistryUser() {
    game::UserInfo* user = game::GlobalVA::userInfo();
    if (!user) throw std::logic_error("the registry holds no player record");
    return *user;
}

}  // namespace testing_support
