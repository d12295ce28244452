// The shipped content as the game loads it: every asset, table and scene
// builds without a single error line.
#include <cstdlib>

#include "engine/content/scenes.h"
#include "game/data/startup/game_content.h"
#include "support/game_test.h"

namespace {

class ShippedContentTest : public testing_support::GameTest {};

TEST_F(ShippedContentTest, AssetsTablesAndBothScenesLoadWithoutErrors) {
    const char* source = std::getenv("STICKDUEL_SOURCE");
    ASSERT_NE(source, nullptr);
    auto content = std::filesystem::path(source) / "content";
    ctx_.paths().content = content;
    ctx_.paths().persistentData = TempFolder();
    game::RegisterGameContent();
    ASSERT_TRUE(game::LoadGameContent(content));
    engine::InstallSceneBuilder(world(), content / "scenes");
    for (int index : {0, 1}) {
        SCOPED_TRACE(index);
        world().LoadScene(index);
        frame();
        EXPECT_FALSE(world().roots().empty());
    }
    for (auto& line : log_.Lines()) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
}

}  // namespace
