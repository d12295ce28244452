// Tests on the game's shipped content/: every game type registered, the
// shared assets, tables and templates loaded, the registry (GlobalVA)
// published as the start-up publishes it, and saves kept in the test's own
// temp folder. The player record is loaded only when a test asks for it: a
// loaded record registers its commands, and the first registration of a
// command holds for the run.
//
// Base is the fixture underneath: GameTest, or UiTest for the offscreen
// renderer.
#pragma once
#include <filesystem>

#include "support/game_test.h"

namespace game {
class UserInfo;
class UserInfoAsset;
}  // namespace game

namespace testing_support {

// The source tree's content/ (ctest names the tree in STICKDUEL_SOURCE).
std::filesystem::path ContentFolder();

// Sets the context's content and save folders, registers the game's types,
// loads content/ and publishes the registry. False when it did not load.
bool LoadGameContent(engine::Context& ctx, const std::filesystem::path& saves);

// The registry's player record loaded from the save folder (a new player's
// in an empty one), its commands answering; none when content has no record.
game::UserInfoAsset* LoadPlayerRecord();

// The registry's player record (loaded or not).
game::UserInfo& RegistryUser();

template <class Base>
class WithGameContent : public Base {
protected:
    WithGameContent() { loaded_ = testing_support::LoadGameContent(this->ctx_, this->TempFolder()); }

    game::UserInfoAsset* LoadPlayerRecord() { return testing_support::LoadPlayerRecord(); }
    game::UserInfo& user() { return RegistryUser(); }

    bool loaded_ = false;
};

}  // namespace testing_support
